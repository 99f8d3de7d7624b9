// JPEG pictures (the preview picture) decoded with libjpeg into 24-bit images.
#pragma once

#include <optional>
#include <string_view>

#include "core/image.h"

namespace veloria {

// Baseline and progressive JPEG files, grey or colour; nothing for a damaged file.
std::optional<Image> DecodeJpeg(std::string_view bytes);

}  // namespace veloria
