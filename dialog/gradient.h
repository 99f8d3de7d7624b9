// The dialog's background: a vertical gradient, dark blue at the top and bottom edges and pale
// lavender in the middle.
#pragma once

#include <cstdint>
#include <vector>

namespace veloria {

// v for each row y = 0 .. H rounded (both ends, so H + 1 rows): the nearest whole number to
// |220 sin(y / d)| with d = H / 3.142, halves to even. A row's colour is (v, v, v + 30).
std::vector<std::uint8_t> GradientRows(double innerHeight);

}  // namespace veloria
