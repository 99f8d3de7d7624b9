// Another device's frames against the software device's: the light scene after a number of steps,
// and how far the frames of two devices may lie apart.
#pragma once

#include <string>

#include "core/image.h"
#include "platform/soft/soft_device.h"
#include "tools/render/light_frames.h"

namespace veloria::testing {

// Largest difference of one channel that a pixel may show between a GL-drawn frame and the
// software device's: both filter with 8-bit weights, but GL's level of detail and rounding are its
// own (measured: 2 to 4 on a 15-trail frame).
inline constexpr int kDeviceTolerance = 8;
// Where a streak is seen almost edge-on its triangles are thinner than a pixel, and which pixels
// they hit depends on each rasteriser's sub-pixel rules: up to 0.1 % of the frame may find no
// match within one pixel (measured: 60 pixels, 0.02 %, on a 15-trail frame).
inline constexpr long long kEdgePixels = 640 * 480 / 1000;

struct Scene {
  double seed;
  double clock;
  int lastLight;
  int steps;  // frames generated before the one drawn
};

inline void Run(LightFrames& frames, const Scene& s) {
  for (int i = 0; i < s.steps; ++i) frames.Generate();
  frames.Draw(s.lastLight);
}

// The frame that the software device presents after the steps.
inline Image SoftFrame(const std::string& sprite, const Scene& s) {
  Image presented;
  auto root = soft::CreateSoftDirectX8([&](const Image& frame) { presented = frame; });
  LightFrames frames(*root, 0, sprite, s.seed, s.clock);
  Run(frames, s);
  return presented;
}

}  // namespace veloria::testing
