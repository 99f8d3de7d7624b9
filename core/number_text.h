// Numbers read from text and rounded the way the program's stored values need:
// settings values, the preview window handle, the dialog's repeat track.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace veloria {

// The whole text as one decimal number: blanks around it, a sign, digits with an optional
// fraction and an optional exponent ("3.9", " 4 ", "-1", "1e3"). Anything else gives nothing.
std::optional<double> ParseNumber(std::string_view text);

// The longest leading part of the text that forms a number, blanks anywhere in it ignored;
// 0 when the text starts with no number ("12ab" gives 12, "x" gives 0).
double LeadingNumber(std::string_view text);

// Nearest whole number, halves to the even neighbour, independent of the FPU rounding mode.
double RoundHalfEven(double value);

// value rounded down; nothing when the result does not fit the integer type.
template <class Int>
std::optional<Int> FloorTo(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double whole = std::floor(value);
  if (whole < static_cast<double>(std::numeric_limits<Int>::min()) ||
      whole > static_cast<double>(std::numeric_limits<Int>::max()))
    return std::nullopt;
  return static_cast<Int>(whole);
}

// value rounded to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4);
// nothing when the result does not fit the integer type.
template <class Int>
std::optional<Int> RoundHalfEvenTo(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double whole = RoundHalfEven(value);
  if (whole < static_cast<double>(std::numeric_limits<Int>::min()) ||
      whole > static_cast<double>(std::numeric_limits<Int>::max()))
    return std::nullopt;
  return static_cast<Int>(whole);
}

}  // namespace veloria
