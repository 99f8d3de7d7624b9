// The file formats the pictures are written in, besides core/image.h's BMP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/image.h"

namespace veloria::assetgen {

// A picture with alpha: rows top to bottom, 4 bytes a pixel (red, green, blue, alpha).
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// PNG at the highest compression, no time or text chunks: the same pixels give the same bytes.
std::string EncodePng(const RgbaImage& image);

// Baseline JPEG at the given quality (1 to 100).
std::string EncodeJpeg(const Image& image, int quality);

// A Windows icon file holding each image as a 32-bit DIB with its 1-bit mask, or, from 256 pixels
// on, as a PNG file.
std::string EncodeIco(const std::vector<RgbaImage>& images);

// A Windows cursor file with one two-colour image: a pixel is black or white where its alpha is at
// least half, transparent elsewhere (a white pixel is the one whose green is at least half).
std::string EncodeMonochromeCur(const RgbaImage& image, int hotSpotX, int hotSpotY);

}  // namespace veloria::assetgen
