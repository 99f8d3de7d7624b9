/*
 * Both parsers measure the number with NumberLength and leave the conversion to strtod; they
 * differ in how they treat blanks and text after the number.
 */
#include "core/number_text.h"

#include <cstdlib>
#include <string>

namespace veloria {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the number at the start of text (sign, digits, fraction, exponent), 0 when none.
size_t NumberLength(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // A sign or a point alone is no number, while "5." and ".5" each count one digit and pass.
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    // The exponent counts only when a digit follows it: "1e+" has length 1, just the "1".
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

double ToDouble(std::string_view number) {
  // strtod needs a terminated string, which a string_view does not promise.
  const std::string copy(number);
  return std::strtod(copy.c_str(), nullptr);
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  const size_t length = NumberLength(text);
  if (length == 0 || length != text.size()) return std::nullopt;
  return ToDouble(text);
}

double LeadingNumber(std::string_view text) {
  std::string packed;
  for (char c : text)
    if (!IsBlank(c)) packed += c;
  // "1 2ab" is packed to "12ab", whose number has length 2, so the result is 12.
  const size_t length = NumberLength(packed);
  return length == 0 ? 0.0 : ToDouble(std::string_view(packed).substr(0, length));
}

double RoundHalfEven(double value) {
  const double down = std::floor(value);
  const double fraction = value - down;
  if (fraction < 0.5) return down;
  if (fraction > 0.5) return down + 1.0;
  // For -2.5, down is -3, which is odd, so the result is -2.
  return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

}  // namespace veloria
