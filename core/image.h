// A 24-bit picture in memory, and the BMP file format the program writes and reads (the glow
// sprite saved beside the program, the skins and frames of the assets).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veloria {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel: red, green, blue

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0) {}
  std::uint8_t* at(int x, int y) { return &rgb[Index(x, y) * 3]; }
  const std::uint8_t* at(int x, int y) const { return &rgb[Index(x, y) * 3]; }

 private:
  // The pixel's place, counted in row order.
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); }
};

// A BMP file: 24 bits a pixel, rows bottom-up, each padded to a multiple of 4 bytes.
std::string EncodeBmp(const Image& image);

// Uncompressed BMP files of 24 or 32 bits a pixel, rows bottom-up or top-down; nothing for
// anything else or a damaged file.
std::optional<Image> DecodeBmp(std::string_view bytes);

}  // namespace veloria
