// The argument text behind the program's own path, from GetCommandLine.
#pragma once

#include <string>
#include <string_view>

namespace veloria {

// Skips the program token (quoted or not) and the blanks after it.
std::string ArgumentText(std::string_view fullCommandLine);

}  // namespace veloria
