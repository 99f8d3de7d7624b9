// How far two frames of the same size lie apart, channel by channel: for comparing devices.
#pragma once

#include <string>

#include "core/image.h"

namespace veloria {

struct FrameDifference {
  int largest = 0;             // the largest difference of one channel at the same place, 0 to 255
  double mean = 0;             // mean difference over all channels
  long long pixelsOver = 0;    // pixels with a channel further apart than the tolerance
  // Pixels of either frame that no pixel of the other within one pixel (the 3 x 3 block around it)
  // matches within the tolerance: an edge that runs a fraction of a pixel elsewhere moves whole
  // pixels from one side to the other, the picture itself does not.
  long long pixelsUnmatched = 0;
  std::string Describe() const;
};

// Differently sized or empty frames differ by 255 everywhere.
FrameDifference CompareFrames(const Image& a, const Image& b, int tolerance);

// Pixels that are not black: a comparison of two black frames proves nothing.
long long LitPixels(const Image& frame);

}  // namespace veloria
