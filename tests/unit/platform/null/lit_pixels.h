// How much of a picture is lit: what a user sees of the lights.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/image.h"

namespace veloria::testing {

inline int LitPixels(const Image& image) {
  int lit = 0;
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3)
    lit += std::max({image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]}) > 0;
  return lit;
}

}  // namespace veloria::testing
