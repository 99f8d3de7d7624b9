// What screenshots of the light scene are judged by.
#pragma once

#include "core/image.h"

namespace veloria::testing {

// The lights as the scene draws them: some bright light, on black, the desktop gone.
bool LightsShown(const Image& shot);

// How many neighbouring pixels differ by a step of more than a quarter of full brightness. The
// glow sprite fades over many pixels; trails drawn without it are flat wedges whose every edge
// on black is such a step. Measured: up to about 600 with the glow (a thin streak seen edge-on,
// a screenshot across the seam of two frames); 1400 to 3300 with flat wedges.
long HardSteps(const Image& shot);
inline constexpr long kMostHardStepsOfTheGlow = 1000;

}  // namespace veloria::testing
