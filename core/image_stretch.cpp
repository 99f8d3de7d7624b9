#include "core/image_stretch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace veloria {
namespace {

// Where a target pixel's centre falls between two source pixels: their indices and the weight of
// the second in 1/256.
struct Tap {
  int first, second;
  std::uint32_t weight;
};

std::vector<Tap> Taps(int target, int source) {
  std::vector<Tap> taps(static_cast<size_t>(target));
  for (int i = 0; i < target; ++i) {
    const double at = (i + 0.5) * source / target - 0.5;
    const int first = static_cast<int>(std::floor(at));
    const auto weight = static_cast<std::uint32_t>((at - first) * 256);
    taps[static_cast<size_t>(i)] = {std::clamp(first, 0, source - 1), std::clamp(first + 1, 0, source - 1), weight};
  }
  return taps;
}

}  // namespace

void StretchBilinear(const Image& source, Image& target) {
  if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0) return;
  const std::vector<Tap> columns = Taps(target.width, source.width), rows = Taps(target.height, source.height);
  std::vector<std::uint32_t> between(static_cast<size_t>(source.width) * 3);  // two source rows blended, x 256
  for (int y = 0; y < target.height; ++y) {
    const Tap& r = rows[static_cast<size_t>(y)];
    const std::uint8_t* upper = source.at(0, r.first);
    const std::uint8_t* lower = source.at(0, r.second);
    for (size_t i = 0; i < between.size(); ++i) between[i] = upper[i] * (256 - r.weight) + lower[i] * r.weight;
    std::uint8_t* out = target.at(0, y);
    for (const Tap& c : columns) {
      const std::uint32_t* left = &between[static_cast<size_t>(c.first) * 3];
      const std::uint32_t* right = &between[static_cast<size_t>(c.second) * 3];
      for (int k = 0; k < 3; ++k)
        *out++ = static_cast<std::uint8_t>((left[k] * (256 - c.weight) + right[k] * c.weight + 32768) >> 16);
    }
  }
}

}  // namespace veloria
