// The contact sheet: every picture on one page, in rows, on a dark ground.
#include <algorithm>

#include "tools/assetgen/pictures.h"

namespace veloria::assetgen {
namespace {

constexpr int kGap = 8;
constexpr std::uint8_t kGround[3] = {0x30, 0x34, 0x3A};

}  // namespace

// Relies on tightly packed 3-byte pixels, which become 4-byte ones in the same order.
RgbaImage WithAlpha(const Image& image) {
  RgbaImage out{image.width, image.height, {}};
  out.rgba.reserve(image.rgb.size() / 3 * 4);
  for (size_t i = 0; i < image.rgb.size(); i += 3) {
    out.rgba.insert(out.rgba.end(), {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2], 0xFF});
  }
  return out;
}

// Walks the target pixels and divides back to the source: at factor 2, columns 4 and 5 both read
// column 2. The factor must be at least 1.
RgbaImage Enlarged(const RgbaImage& image, int factor) {
  RgbaImage out{image.width * factor, image.height * factor, {}};
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const std::uint8_t* from = &image.rgba[(static_cast<size_t>(y / factor) * image.width + x / factor) * 4];
      std::copy(from, from + 4, &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4]);
    }
  }
  return out;
}

RgbaImage ContactSheet(const std::vector<std::vector<RgbaImage>>& rows) {
  // This pass only measures. Images 16 and 32 wide need 8 + 16 + 8 + 32 + 8 = 72 pixels.
  int width = 0, height = kGap;
  for (const auto& row : rows) {
    int rowWidth = kGap, rowHeight = 0;
    for (const RgbaImage& image : row) {
      rowWidth += image.width + kGap;
      rowHeight = std::max(rowHeight, image.height);
    }
    width = std::max(width, rowWidth);
    height += rowHeight + kGap;
  }
  RgbaImage sheet{width, height, {}};
  sheet.rgba.resize(static_cast<size_t>(width) * height * 4);
  // The ground has to be laid first, as the blend below reads it and leaves the sheet's alpha at
  // 255.
  for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
    std::copy(kGround, kGround + 3, &sheet.rgba[i]);
    sheet.rgba[i + 3] = 0xFF;
  }
  // Repeats the steps of the measuring pass; if the two differ, images land outside the buffer.
  int top = kGap;
  for (const auto& row : rows) {
    int left = kGap, rowHeight = 0;
    for (const RgbaImage& image : row) {
      for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
          const std::uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
          std::uint8_t* q = &sheet.rgba[(static_cast<size_t>(top + y) * width + left + x) * 4];
          // Adding 127 rounds to nearest. Alpha 255 gives exactly p, alpha 0 keeps q, and 200 over
          // 48 at alpha 128 gives 124.
          for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>((p[c] * p[3] + q[c] * (255 - p[3]) + 127) / 255);
        }
      }
      left += image.width + kGap;
      rowHeight = std::max(rowHeight, image.height);
    }
    top += rowHeight + kGap;
  }
  return sheet;
}

}  // namespace veloria::assetgen
