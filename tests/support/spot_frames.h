// Black frames with lit rectangles in them, each of one colour, as the tests of the stretch and of
// what it changes draw them.
#pragma once

#include <cstdint>
#include <vector>

#include "core/image.h"

namespace veloria::testing {

struct Spot {
  int x, y, width, height;
  std::uint8_t red, green, blue;
};

inline Image SpotFrame(int width, int height, const std::vector<Spot>& spots) {
  Image image(width, height);
  for (const Spot& spot : spots)
    for (int y = spot.y; y < spot.y + spot.height; ++y)
      for (int x = spot.x; x < spot.x + spot.width; ++x) {
        std::uint8_t* pixel = image.at(x, y);
        pixel[0] = spot.red;
        pixel[1] = spot.green;
        pixel[2] = spot.blue;
      }
  return image;
}

}  // namespace veloria::testing
