// Private-profile files on Linux, with the observable behaviour of the Windows calls (the text
// rules are platform/posix/profile_text.h). The file is read only when it is a regular file of at
// most 16 MiB, opened without blocking; anything else at its name reads as no file. A write
// replaces the file atomically, so an interrupted write never damages the settings; a read-only
// file is not replaced. A link at the name to a regular file is kept and its target is the file
// replaced, where only this user may change the folders on the way; elsewhere the link itself is
// replaced.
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
