// An image stretched to another size with bilinear filtering, sampled at the target pixels'
// centres, the edges held: what a GL stretch of a frame with linear filtering gives.
#pragma once

#include "core/image.h"

namespace veloria {

// Into target, whose size is the one wanted; weights in 1/256, rounded to the nearest value.
void StretchBilinear(const Image& source, Image& target);

}  // namespace veloria
