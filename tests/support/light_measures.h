// What screenshots of the light scene are judged by.
#pragma once

#include "core/image.h"

namespace veloria::testing {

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
