/*
 * Samples half a sine wave down the height, one value per row.
 */
#include "dialog/gradient.h"

#include <cmath>

#include "core/number_text.h"

namespace veloria {

std::vector<std::uint8_t> GradientRows(double innerHeight) {
  std::vector<std::uint8_t> rows;
  const double d = innerHeight / 3.142;
  const double last = RoundHalfEven(innerHeight);
  // Written as a negation so that a NaN height gives no rows as well.
  if (!(last >= 0)) return rows;
  for (int y = 0; y <= last; ++y)
    rows.push_back(d > 0 ? static_cast<std::uint8_t>(RoundHalfEven(std::fabs(220.0 * std::sin(y / d)))) : 0);
  return rows;
}

}  // namespace veloria
