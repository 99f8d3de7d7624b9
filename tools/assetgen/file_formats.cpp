/*
 * Turns pixel arrays into complete files held in byte strings. PNG and JPEG go through libpng and
 * libjpeg, while icon and cursor files are laid out byte by byte. For those two, each image's
 * entry is built first (header, palette if there is one, colour rows, mask rows), because
 * Directory needs the entries' sizes to work out their offsets. An icon image at least 256 pixels
 * wide skips that layout and is embedded as a whole PNG. No state is kept between calls.
 */
#include "tools/assetgen/file_formats.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdlib>
#include <stdexcept>

namespace veloria::assetgen {
namespace {

// libpng hands over its output piece by piece; the io pointer is the string registered with
// png_set_write_fn, so that string must live until writing ends.
void PngAppend(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
// Must exist although it does nothing: given a null flush function, libpng would use its own,
// which treats the io pointer as a FILE*.
void PngFlush(png_structp) {}

}  // namespace

std::string EncodePng(const RgbaImage& image) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) throw std::runtime_error("libpng: out of memory");
  std::string out;
  // libpng reports an error by jumping back here, with setjmp then returning non-zero; the jump is
  // turned into an exception once the structs are freed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng: cannot encode");
  }
  png_set_write_fn(png, &out, PngAppend, PngFlush);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, image.rgba.data() + static_cast<size_t>(y) * image.width * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

namespace {

// Low byte first whatever the host's byte order, as these formats require: 0x1234 is written as 34
// 12.
void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// BITMAPINFOHEADER of an icon or cursor image: the height counts the colour rows and the mask rows.
void PutDibHeader(std::string& out, int width, int height, int bits, std::uint32_t imageBytes, int paletteSize) {
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height * 2));
  Put16(out, 1);
  Put16(out, static_cast<unsigned>(bits));
  Put32(out, 0);
  Put32(out, imageBytes);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(paletteSize));
  Put32(out, 0);
}

// Rounds up to whole 32-bit words: a width of 48 gives (48 + 31) / 32 = 2 words, so 8 bytes.
size_t MaskRowBytes(int width) { return ((static_cast<size_t>(width) + 31) / 32) * 4; }

// 1-bit rows, bottom-up, each padded to 32 bits; a bit is set where take(x, y) holds.
template <class Take>
std::string BitRows(int width, int height, Take take) {
  std::string rows;
  const size_t rowBytes = MaskRowBytes(width);
  for (int y = height - 1; y >= 0; --y) {
    std::string row(rowBytes, '\0');
    for (int x = 0; x < width; ++x) {
      // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
      if (take(x, y)) row[static_cast<size_t>(x) / 8] = static_cast<char>(row[static_cast<size_t>(x) / 8] | (0x80 >> (x % 8)));
    }
    rows += row;
  }
  return rows;
}

const std::uint8_t* PixelOf(const RgbaImage& image, int x, int y) {
  return &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
}

// ICONDIR and one ICONDIRENTRY per image; for a cursor the planes and bit count fields carry the hot spot.
std::string Directory(int type, const std::vector<std::string>& images, const std::vector<RgbaImage>& sizes,
                      int colourCount, unsigned field1, unsigned field2) {
  std::string out;
  Put16(out, 0);
  Put16(out, static_cast<unsigned>(type));
  Put16(out, static_cast<unsigned>(images.size()));
  // Image data starts after the 6-byte header and the 16-byte entries; with four images the first
  // lies at 6 + 64 = 70.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    // The size field is a single byte, in which 0 stands for 256.
    out += static_cast<char>(sizes[i].width >= 256 ? 0 : sizes[i].width);
    out += static_cast<char>(sizes[i].height >= 256 ? 0 : sizes[i].height);
    out += static_cast<char>(colourCount);
    out += '\0';
    Put16(out, field1);
    Put16(out, field2);
    Put32(out, static_cast<std::uint32_t>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const std::string& image : images) out += image;
  return out;
}

}  // namespace

std::string EncodeJpeg(const Image& image, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer and zero size libjpeg allocates the memory itself and may move it as it
  // grows; both values are final only after jpeg_finish_compress, and freeing is left to the
  // caller.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Reads in_color_space, so that is set beforehand; it also resets the quality, so
  // jpeg_set_quality comes after.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.rgb.data() + static_cast<size_t>(cinfo.next_scanline) * image.width * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

std::string EncodeIco(const std::vector<RgbaImage>& images) {
  std::vector<std::string> entries;
  for (const RgbaImage& image : images) {
    if (image.width >= 256) {  // as Windows Vista and later take the large sizes: a PNG file
      entries.push_back(EncodePng(image));
      continue;
    }
    const std::string mask = BitRows(image.width, image.height, [&](int x, int y) { return PixelOf(image, x, y)[3] < 128; });
    std::string entry;
    const std::uint32_t colourBytes = static_cast<std::uint32_t>(image.width) * image.height * 4;
    PutDibHeader(entry, image.width, image.height, 32, colourBytes + static_cast<std::uint32_t>(mask.size()), 0);
    for (int y = image.height - 1; y >= 0; --y) {
      for (int x = 0; x < image.width; ++x) {
        const std::uint8_t* p = PixelOf(image, x, y);
        // DIB pixels are stored blue, green, red, alpha, and the rows run bottom-up like the
        // mask's.
        entry += static_cast<char>(p[2]);
        entry += static_cast<char>(p[1]);
        entry += static_cast<char>(p[0]);
        entry += static_cast<char>(p[3]);
      }
    }
    entry += mask;
    entries.push_back(std::move(entry));
  }
  return Directory(1, entries, images, 0, 1, 32);
}

std::string EncodeMonochromeCur(const RgbaImage& image, int hotSpotX, int hotSpotY) {
  auto opaque = [&](int x, int y) { return PixelOf(image, x, y)[3] >= 128; };
  // Where the AND mask is clear the XOR bit picks the palette colour: 0 black, 1 white.
  const std::string colour = BitRows(image.width, image.height, [&](int x, int y) { return opaque(x, y) && PixelOf(image, x, y)[1] >= 128; });
  // A transparent pixel has its mask bit set and its colour bit clear, so AND keeps the screen and
  // XOR leaves it unchanged.
  const std::string mask = BitRows(image.width, image.height, [&](int x, int y) { return !opaque(x, y); });
  std::string entry;
  PutDibHeader(entry, image.width, image.height, 1, static_cast<std::uint32_t>(colour.size() + mask.size()), 2);
  // The order fixes the meaning of the colour bits: entry 0 is black, entry 1 white.
  Put32(entry, 0x000000);
  Put32(entry, 0xFFFFFF);
  entry += colour;
  entry += mask;
  return Directory(2, {entry}, {image}, 2, static_cast<unsigned>(hotSpotX), static_cast<unsigned>(hotSpotY));
}

}  // namespace veloria::assetgen
