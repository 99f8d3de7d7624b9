/*
 * Converts between Image, which holds rows top to bottom in red, green, blue, and BMP bytes, which
 * hold numbers low byte first and pixels as blue, green, red. EncodeBmp appends the header fields
 * in sequence, so the order of its calls is the layout. DecodeBmp checks the header, the sides and
 * the length before it allocates the picture or reads a pixel.
 */
#include "core/image.h"

#include <cstring>

namespace veloria {
namespace {

// With both sides at this limit, 32-bit pixels take 16384 * 4 * 16384 = 2^30 bytes, so the size
// product in DecodeBmp cannot overflow.
constexpr std::int32_t kMaxBmpSide = 16384;

void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// The caller must make sure that at + 3 lies inside b. Going through unsigned char keeps a byte
// such as 0xFF from being sign-extended over the others.
std::uint32_t Get32(std::string_view b, size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t Get16(std::string_view b, size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

}  // namespace

std::string EncodeBmp(const Image& image) {
  // A width of 5 has 15 colour bytes: 15 + 3 = 18, and clearing the low two bits gives 16, one
  // byte of padding.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
  const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(image.height);
  std::string out;
  out.reserve(54 + pixelBytes);
  out += "BM";
  Put32(out, 54 + pixelBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);  // BITMAPINFOHEADER
  Put32(out, static_cast<std::uint32_t>(image.width));
  Put32(out, static_cast<std::uint32_t>(image.height));  // positive: bottom-up
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // BI_RGB
  Put32(out, pixelBytes);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.at(x, y);
      out += static_cast<char>(p[2]);
      out += static_cast<char>(p[1]);
      out += static_cast<char>(p[0]);
    }
    out.append(rowBytes - static_cast<std::uint32_t>(image.width) * 3, '\0');
  }
  return out;
}

std::optional<Image> DecodeBmp(std::string_view b) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  const std::uint32_t offset = Get32(b, 10);
  const std::uint32_t header = Get32(b, 14);
  if (header < 40) return std::nullopt;
  const std::int32_t width = static_cast<std::int32_t>(Get32(b, 18));
  // A negative height means rows top-down; negated in 64 bits, as the smallest one has no 32-bit negative.
  const std::int64_t signedHeight = static_cast<std::int32_t>(Get32(b, 22));
  const bool topDown = signedHeight < 0;
  const std::int64_t rows = topDown ? -signedHeight : signedHeight;
  const std::uint16_t bits = Get16(b, 28);
  const std::uint32_t compression = Get32(b, 30);
  if (width <= 0 || rows <= 0 || width > kMaxBmpSide || rows > kMaxBmpSide) return std::nullopt;
  const int height = static_cast<int>(rows);
  if ((bits != 24 && bits != 32) || (compression != 0 && !(compression == 3 && bits == 32))) return std::nullopt;
  const size_t bytesPerPixel = bits / 8;
  const size_t rowBytes = (static_cast<size_t>(width) * bytesPerPixel + 3) & ~static_cast<size_t>(3);
  // Testing offset first keeps the subtraction from wrapping, and no sum of offset and size is
  // formed that could overflow.
  if (offset > b.size() || b.size() - offset < rowBytes * static_cast<size_t>(height)) return std::nullopt;
  Image image(width, height);
  for (int row = 0; row < height; ++row) {
    const char* src = b.data() + offset + rowBytes * static_cast<size_t>(row);
    // In a bottom-up file of height 3, stored row 0 is picture row 2.
    const int y = topDown ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = image.at(x, y);
      // With 32 bits a pixel the fourth byte is skipped.
      const char* s = src + static_cast<size_t>(x) * bytesPerPixel;
      p[0] = static_cast<std::uint8_t>(s[2]);
      p[1] = static_cast<std::uint8_t>(s[1]);
      p[2] = static_cast<std::uint8_t>(s[0]);
    }
  }
  return image;
}

}  // namespace veloria
