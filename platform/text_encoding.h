// Our strings are UTF-8. Where a platform call wants the system's ANSI code page (the Win32 "A"
// calls, the settings file's values), these convert; on Linux both are the identity.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veloria {

std::string ToAnsi(std::string_view utf8);
std::string FromAnsi(std::string_view ansi);

// A file's path as the ANSI calls and the settings file can hold it: ToAnsi(path) when the code
// page holds every character; else the file's short (8.3) path, when the volume gives one that it
// holds; nothing when neither would name the file. On Linux the path as it is.
std::optional<std::string> AnsiPath(std::string_view utf8Path);

}  // namespace veloria
