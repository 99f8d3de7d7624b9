/*
 * Reads and writes single INI values through the system's profile calls, converting only the path
 * to ANSI.
 */
#include "platform/win32/profile_win32.h"

#include <windows.h>

#include "platform/text_encoding.h"

namespace veloria {

std::string Win32Profile::ReadString(const std::string& section, const std::string& key,
                                                  const std::string& path) {
  // Holds 255 bytes and the null, so a longer value is cut. A missing key and an empty value both
  // give an empty string.
  char buffer[256] = {};
  GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer, sizeof buffer, ToAnsi(path).c_str());
  return buffer;
}

bool Win32Profile::WriteString(const std::string& section, const std::string& key,
                                             const std::string& value, const std::string& path) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), ToAnsi(path).c_str()) != 0;
}

}  // namespace veloria
