// Pictures in the formats that the Windows Imaging Component reads (the preview JPEG), decoded to
// a 24-bit image.
#pragma once

#include <optional>
#include <string_view>

#include "core/image.h"

namespace veloria {

// Nothing for bytes that no installed decoder reads.
std::optional<Image> DecodePicture(std::string_view bytes);

}  // namespace veloria
