// The words of an MCI command string: blanks separate them, double quotes enclose a word that
// holds blanks. Keywords and device names compare without regard to ASCII case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veloria::gst {

// The words, or nothing when a quoted word has no closing quote.
std::optional<std::vector<std::string>> SplitMciWords(std::string_view command);

bool SameWord(std::string_view a, std::string_view b);

std::string LowerWord(std::string_view word);

// A whole non-negative decimal number, or nothing.
std::optional<long> WholeNumber(std::string_view text);

}  // namespace veloria::gst
