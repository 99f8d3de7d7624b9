/*
 * Turns X pixels into 8-bit RGB images from two sources, a live drawable through XGetImage and an
 * XWD dump on disk. Both assemble a pixel as one number and let ChannelOf() cut the colours out by
 * the masks that came with the data, so the channel order is not fixed in the code.
 */
#include "tests/support/screen_capture.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace veloria::testing {
namespace {

// Shifts the masked bits down to zero and scales them to 8 bits. Mask 0xFF0000 shifts by 16 and
// keeps the value; the 5-bit mask 0xF800 shifts by 11, and its largest value 31 becomes 248, not
// 255.
std::uint8_t ChannelOf(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
  const int bits = std::popcount(mask);
  return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
}

std::uint32_t BigEndian32(const std::string& bytes, size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<unsigned char>(bytes[at + 3]);
}

}  // namespace

std::optional<Image> Capture(Display* display, Drawable drawable, int left, int top, int width, int height) {
  XImage* shot = XGetImage(display, drawable, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                           AllPlanes, ZPixmap);
  // From here on the XImage belongs to this function and must be released with XDestroyImage.
  if (!shot) return std::nullopt;
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(shot, x, y);
      std::uint8_t* p = image.at(x, y);
      p[0] = ChannelOf(pixel, shot->red_mask);
      p[1] = ChannelOf(pixel, shot->green_mask);
      p[2] = ChannelOf(pixel, shot->blue_mask);
    }
  XDestroyImage(shot);
  return image;
}

std::optional<Image> ReadFramebuffer(const std::string& xwdFile) {
  std::ifstream in(xwdFile, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 100 bytes hold 25 header fields of four bytes; the last one read below, field 19, ends at byte
  // 80.
  if (bytes.size() < 100) return std::nullopt;
  auto field = [&](int index) { return BigEndian32(bytes, static_cast<size_t>(index) * 4); };
  const std::uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
  const std::uint32_t bitsPerPixel = field(11), bytesPerLine = field(12);
  const unsigned long masks[3] = {field(14), field(15), field(16)};
  const std::uint32_t colours = field(19);
  // Pixels follow the header and the colour table, whose entries take 12 bytes each: 256 colours
  // put them 3072 bytes after the header.
  const size_t start = headerSize + static_cast<size_t>(colours) * 12;
  // Keeps the reads below inside a file that was cut short.
  if (bitsPerPixel != 32 || bytes.size() < start + static_cast<size_t>(bytesPerLine) * height) return std::nullopt;
  Image image(static_cast<int>(width), static_cast<int>(height));
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      // Rows are bytesPerLine apart, which can be more than width * 4 when they are padded.
      const size_t at = start + static_cast<size_t>(y) * bytesPerLine + x * 4;
      std::uint32_t pixel = 0;
      for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]));
        // The header is read as big-endian, but pixels follow the file's own byte order: bytes 11
        // 22 33 00 (hex) give 0x00332211 with LSBFirst and 0x11223300 otherwise.
        pixel |= byteOrder == LSBFirst ? byte << (8 * i) : byte << (8 * (3 - i));
      }
      std::uint8_t* p = image.at(static_cast<int>(x), static_cast<int>(y));
      for (int c = 0; c < 3; ++c) p[c] = ChannelOf(pixel, masks[c]);
    }
  return image;
}

}  // namespace veloria::testing
