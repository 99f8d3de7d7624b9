/*
 * Writes the rows from top to bottom as 8-bit RGB through libpng, reporting failure as false; the
 * file closes itself on each return.
 */
#include "tools/render/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace veloria {

bool WritePng(const std::string& path, const Image& image) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // An error inside libpng jumps back to this point, so it must be set before the first call that
  // writes. The file was opened earlier and is still closed by its owner on this return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) png_write_row(png, image.at(0, y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may fail to reach a full disk only now, and the closing by unique_ptr drops its
  // result.
  return std::fflush(file.get()) == 0;
}

}  // namespace veloria
