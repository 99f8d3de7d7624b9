#pragma once

#include "platform/profile.h"

namespace veloria {

// GetPrivateProfileStringA / WritePrivateProfileStringA, handed the file's bytes as they are.
class Win32Profile final : public Profile {
 public:
  std::string ReadString(const std::string& section, const std::string& key,
                                      const std::string& path) override;
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                                 const std::string& path) override;
};

}  // namespace veloria
