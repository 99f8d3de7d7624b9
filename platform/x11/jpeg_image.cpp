/*
 * Decodes a JPEG held in memory row by row into an RGB image. Errors inside libjpeg jump back to
 * the setjmp in DecodeInto, which frees the decoder and reports failure, and the caller then gets
 * no picture.
 */
#include "platform/x11/jpeg_image.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace veloria {
namespace {

struct ErrorManager {
  // Must stay the first member: libjpeg knows only its address, and EscapeOnError casts that back
  // to the whole ErrorManager.
  jpeg_error_mgr base;
  std::jmp_buf escape;
};

// libjpeg's own handler ends the process; a damaged file must only give no picture.
extern "C" void EscapeOnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1); }
extern "C" void Silently(j_common_ptr) {}

// The decoding proper, with no object that needs a destructor between setjmp and longjmp.
bool DecodeInto(std::string_view bytes, Image& image) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  // Set before the decoder is created, because creating it can already raise an error.
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = EscapeOnError;
  errors.base.output_message = Silently;
  // Zero on the first pass; a longjmp returns here with 1.
  if (setjmp(errors.escape)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (info.image_width > static_cast<unsigned>(kMaxJpegSide) || info.image_height > static_cast<unsigned>(kMaxJpegSide)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Grey files are widened to three channels too, so one row layout serves both.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  image.width = static_cast<int>(info.output_width);
  image.height = static_cast<int>(info.output_height);
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.at(0, static_cast<int>(info.output_scanline));
    // Moves output_scanline on, which ends the loop.
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

std::optional<Image> DecodeJpeg(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  Image image;
  // A partly filled image is dropped here.
  if (!DecodeInto(bytes, image)) return std::nullopt;
  return image;
}

}  // namespace veloria
