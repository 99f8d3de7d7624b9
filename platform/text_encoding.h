// Our strings are UTF-8. Where a platform call wants the system's ANSI code page (the Win32 "A"
// calls, the settings file's values), these convert; on Linux both are the identity.
#pragma once

#include <string>
#include <string_view>

namespace veloria {

std::string ToAnsi(std::string_view utf8);
std::string FromAnsi(std::string_view ansi);

}  // namespace veloria
