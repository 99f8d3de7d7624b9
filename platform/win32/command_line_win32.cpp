/*
 * Cuts the program token off a command line: "C:\a b\x.exe" -w leaves -w.
 */
#include "platform/win32/command_line_win32.h"

namespace veloria {

std::string ArgumentText(std::string_view line) {
  size_t i = 0;
  if (i < line.size() && line[i] == '"') {
    // The search starts behind the opening quote; when none closes it, the result is empty.
    const size_t close = line.find('"', 1);
    i = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return std::string(line.substr(i));
}

}  // namespace veloria

