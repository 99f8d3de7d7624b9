/*
 * Looks for other windows or instances and adjusts the system's cursor display counter.
 */
#pragma once

#include "platform/user.h"

namespace veloria {

class Win32User final : public User {
 public:
  bool WindowTitledExists(const std::vector<std::string>& captions) override;
  bool ClaimSingleInstance() override;
  void ShowCursor(bool show) override;
};

}  // namespace veloria
