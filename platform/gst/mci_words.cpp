/*
 * Cuts a command string into words and offers the comparison, lower-casing and number parsing that
 * the interpreter and the devices apply to them. All of it works on plain ASCII rules, independent
 * of the locale, and leaves other bytes as they are.
 */
#include "platform/gst/mci_words.h"

#include <charconv>

namespace veloria::gst {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<std::vector<std::string>> SplitMciWords(std::string_view command) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < command.size()) {
    if (IsBlank(command[i])) {
      ++i;
    } else if (command[i] == '"') {
      const std::size_t close = command.find('"', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      // The quotes are dropped and an empty pair still counts as a word, so it holds its place
      // among the arguments.
      words.emplace_back(command.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      // A quote inside an unquoted word is an ordinary character: a"b stays one word.
      const std::size_t start = i;
      while (i < command.size() && !IsBlank(command[i])) ++i;
      words.emplace_back(command.substr(start, i - start));
    }
  }
  return words;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string LowerWord(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) c = Lower(c);
  return lower;
}

std::optional<long> WholeNumber(std::string_view text) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars takes a minus sign, so that is refused here, and stop must reach the end: "12x"
  // gives nothing, as does a number too large for long.
  if (text.empty() || text[0] == '-' || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace veloria::gst
