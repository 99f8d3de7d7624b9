// On Linux the settings file and every path hold our UTF-8 bytes as they are.
#include "platform/text_encoding.h"

namespace veloria {

std::string ToAnsi(std::string_view utf8) { return std::string(utf8); }
std::string FromAnsi(std::string_view ansi) { return std::string(ansi); }
std::optional<std::string> AnsiPath(std::string_view utf8Path) { return std::string(utf8Path); }

}  // namespace veloria
