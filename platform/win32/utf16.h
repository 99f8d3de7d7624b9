// UTF-8 and UTF-16 for the "W" calls.
#pragma once

#include <string>
#include <string_view>

namespace veloria {

std::wstring Utf16(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

}  // namespace veloria
