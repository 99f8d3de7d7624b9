// JPEG pictures (the preview picture) decoded with libjpeg into 24-bit images.
#pragma once

#include <optional>
#include <string_view>

#include "core/image.h"

namespace veloria {

// The largest side of a picture decoded: the preview picture is 152 x 112, so a header that claims
// more is refused before any pixel memory is taken.
inline constexpr int kMaxJpegSide = 1024;

// Baseline and progressive JPEG files, grey or colour, of at most kMaxJpegSide pixels a side;
// nothing for a damaged or larger file.
std::optional<Image> DecodeJpeg(std::string_view bytes);

}  // namespace veloria
