/*
 * Both readers pick their text by fixed offsets, so "/p 1234" yields "P" and 1234, while a line
 * that is too short yields an empty string or 0.
 */
#include "app/command_line.h"

#include <optional>

#include "core/number_text.h"

namespace veloria {

std::string ModeLetter(std::string_view commandLine) {
  if (commandLine.size() < 2) return {};
  const char c = commandLine[1];
  return std::string(1, (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c);
}

std::int32_t PreviewHandle(std::string_view commandLine) {
  if (commandLine.size() < 4) return 0;
  const std::optional<std::int32_t> handle = RoundHalfEvenTo<std::int32_t>(LeadingNumber(commandLine.substr(3)));
  return handle.value_or(0);
}

}  // namespace veloria
