#pragma once

#include "platform/user.h"

namespace veloria {

class Win32User final : public User {
 public:
  bool WindowTitledExists(const std::string& caption) override;
  void ShowCursor(bool show) override;
};

}  // namespace veloria
