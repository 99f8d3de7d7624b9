// Writes a 24-bit picture as a PNG file.
#pragma once

#include <string>

#include "core/image.h"

namespace veloria {

bool WritePng(const std::string& path, const Image& image);

}  // namespace veloria
