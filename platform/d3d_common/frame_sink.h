// How a device that draws into memory hands over each presented frame.
#pragma once

#include <functional>

#include "core/image.h"

namespace veloria::d3d_common {

// Receives the back buffer at every Present, rows top to bottom.
using FrameSink = std::function<void(const Image& frame)>;

}  // namespace veloria::d3d_common
