// What screenshots of the light scene are judged by.
#pragma once

#include <cstdint>
#include <functional>

#include "core/image.h"

namespace veloria::testing {

// The share (0 to 1) of the image's pixels (red, green, blue) for which `is` holds.
double Share(const Image& image, const std::function<bool(const std::uint8_t*)>& is);
// Black to the eye: each channel under 8.
inline bool IsBlack(const std::uint8_t* p) { return p[0] < 8 && p[1] < 8 && p[2] < 8; }

// The lights as the scene draws them: some bright light, on black, the desktop gone.
bool LightsShown(const Image& shot);

// How many neighbouring pixels differ by a step of more than a quarter of full brightness. The
// glow sprite fades over many pixels; trails drawn without it are flat wedges whose every edge
// on black is such a step. Measured: mostly under 600 with the glow, but a single frame can reach
// 1300 (a thin streak seen edge-on); 1400 to 3300 in every frame with flat wedges. So a scene is
// judged by the fewest steps among several screenshots.
long HardSteps(const Image& shot);
inline constexpr long kMostHardStepsOfTheGlow = 1000;

}  // namespace veloria::testing
