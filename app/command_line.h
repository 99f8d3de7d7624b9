// What start-up takes from the screensaver command line ("/s", "/c:1234", "/p 1234").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veloria {

// The character at position 2 of the upper-cased text ("S", "C", "P", ...); empty when the text
// is shorter than 2 characters. Position 1 ("/" or "-") is never looked at.
std::string ModeLetter(std::string_view commandLine);

// Preview mode's window handle: the text from position 4 on, its leading number (blanks ignored),
// rounded halves-to-even to 32 bits; 0 when there is no number or it does not fit.
std::int32_t PreviewHandle(std::string_view commandLine);

}  // namespace veloria
