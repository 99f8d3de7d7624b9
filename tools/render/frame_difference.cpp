/*
 * Compares two frames in one pass, gathering the largest and the summed channel differences as it
 * goes. Only a pixel over the tolerance goes on to the costlier search among its neighbours, made
 * from each frame into the other.
 */
#include "tools/render/frame_difference.h"

#include <algorithm>
#include <cstdlib>

namespace veloria {
namespace {

int Distance(const std::uint8_t* p, const std::uint8_t* q) {
  return std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
}

// Places outside the other frame are skipped: at (0, 0) at most four of the nine remain.
bool MatchedNearby(const Image& frame, const Image& other, int x, int y, int tolerance) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int ox = x + dx, oy = y + dy;
      if (ox < 0 || oy < 0 || ox >= other.width || oy >= other.height) continue;
      if (Distance(frame.at(x, y), other.at(ox, oy)) <= tolerance) return true;
    }
  }
  return false;
}

}  // namespace

FrameDifference CompareFrames(const Image& a, const Image& b, int tolerance) {
  FrameDifference d;
  // Past this check one pair of bounds serves both frames, and the divisor of the mean is not
  // zero.
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) {
    d.largest = 255;
    d.mean = 255;
    d.pixelsOver = d.pixelsUnmatched = static_cast<long long>(a.width) * a.height;
    return d;
  }
  long long total = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const std::uint8_t* p = a.at(x, y);
      const std::uint8_t* q = b.at(x, y);
      for (int c = 0; c < 3; ++c) total += std::abs(p[c] - q[c]);
      const int worst = Distance(p, q);
      d.largest = std::max(d.largest, worst);
      if (worst <= tolerance) continue;
      ++d.pixelsOver;
      // A lone white dot in a has no match in an all-black b, though b's black pixel there finds
      // black beside the dot: hence both directions. A place that fails both ways counts once.
      if (!MatchedNearby(a, b, x, y, tolerance) || !MatchedNearby(b, a, x, y, tolerance)) ++d.pixelsUnmatched;
    }
  }
  d.mean = static_cast<double>(total) / static_cast<double>(a.rgb.size());
  return d;
}

long long LitPixels(const Image& frame) {
  long long lit = 0;
  // The sum is formed before the comparison, so a pixel adds 1 or 0.
  for (size_t i = 0; i < frame.rgb.size(); i += 3) lit += frame.rgb[i] + frame.rgb[i + 1] + frame.rgb[i + 2] > 0;
  return lit;
}

std::string FrameDifference::Describe() const {
  return "largest channel difference " + std::to_string(largest) + ", mean " + std::to_string(mean) + ", " +
         std::to_string(pixelsOver) + " pixels over the tolerance, " + std::to_string(pixelsUnmatched) +
         " without a match within one pixel";
}

}  // namespace veloria
