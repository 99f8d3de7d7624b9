// The button's gradient colours, given as texts "&HRRGGBB".
#pragma once

#include <string_view>

#include "platform/button_face.h"

namespace veloria {

// Reads the six hexadecimal digits behind "&H" in the order written, red, green, blue, each
// pair into the high byte of its 16-bit channel; a damaged text leaves the channels as they are.
void SetVertexColour(GradientVertex& vertex, std::string_view text);

}  // namespace veloria
