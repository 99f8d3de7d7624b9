// Private-profile (INI) files: GetPrivateProfileStringA (ReadString) and WritePrivateProfileStringA
// (WriteString).
#pragma once

#include <string>

namespace veloria {

class Profile {
 public:
  virtual ~Profile() = default;

  // Section, key and value are the file's own bytes (the ANSI code page on Windows); the path is
  // UTF-8. The value of the key, or empty when the file, the section or the key is missing:
  // blanks around it and one pair of enclosing quotes removed, at most 255 bytes.
  virtual std::string ReadString(const std::string& section, const std::string& key,
                                              const std::string& path) = 0;

  // Sets the key in the section, creating the file, the section or the key when missing.
  // Returns false when the file could not be written; the old file is then left as it was.
  virtual bool WriteString(const std::string& section, const std::string& key,
                                         const std::string& value, const std::string& path) = 0;
};

}  // namespace veloria
