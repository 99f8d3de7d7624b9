// Private-profile files on Linux, with the observable behaviour of the Windows calls:
// names matched without regard to ASCII case, blanks and one pair of quotes removed on reading,
// values cut at 255 bytes, the file rewritten with CRLF line ends (blank lines dropped, keys and
// section headers written without the blanks around them), LF accepted on reading.
// A write replaces the file atomically, so an interrupted write never damages the settings.
#pragma once

#include "platform/profile.h"

namespace veloria {

class ProfileFile final : public Profile {
 public:
  std::string ReadString(const std::string& section, const std::string& key,
                                      const std::string& path) override;
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                                 const std::string& path) override;
};

}  // namespace veloria
