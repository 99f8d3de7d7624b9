#include "platform/x11/x11_image.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/image_stretch.h"
#include "platform/x11/x11_surface.h"

namespace veloria {

X11ImageWriter::~X11ImageWriter() {
  if (buffer_) XDestroyImage(buffer_);
}

XImage* X11ImageWriter::Buffer(int width, int height) {
  if (buffer_ && buffer_->width == width && buffer_->height == height) return buffer_;
  if (buffer_) XDestroyImage(buffer_);
  const int screen = DefaultScreen(display_);
  buffer_ = XCreateImage(display_, DefaultVisual(display_, screen), static_cast<unsigned>(DefaultDepth(display_, screen)),
                         ZPixmap, 0, nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (!buffer_) return nullptr;
  buffer_->data = static_cast<char*>(std::malloc(static_cast<size_t>(buffer_->bytes_per_line) * height));
  if (!buffer_->data) {
    XDestroyImage(buffer_);
    buffer_ = nullptr;
  }
  return buffer_;
}

void X11ImageWriter::Put(Drawable target, GC gc, const Image& image, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0) return;
  XImage* buffer = Buffer(width, height);
  if (!buffer) return;
  const Image* shown = &image;
  if (width != image.width || height != image.height) {
    if (stretched_.width != width || stretched_.height != height) stretched_ = Image(width, height);
    StretchBilinear(image, stretched_);
    shown = &stretched_;
  }
  // 32 bits a pixel in the machine's byte order, the usual TrueColor layout: whole words at once.
  const bool words = buffer->bits_per_pixel == 32 &&
                     buffer->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
  const PixelFormat pixelOf(display_);
  for (int row = 0; row < height; ++row) {
    auto* words32 = reinterpret_cast<std::uint32_t*>(buffer->data + static_cast<size_t>(row) * buffer->bytes_per_line);
    for (int column = 0; column < width; ++column) {
      const std::uint8_t* p = shown->at(column, row);
      const unsigned long pixel = pixelOf(static_cast<Colour>(p[0]) << 16 | static_cast<Colour>(p[1]) << 8 | p[2]);
      if (words)
        words32[column] = static_cast<std::uint32_t>(pixel);
      else
        XPutPixel(buffer, column, row, pixel);
    }
  }
  XPutImage(display_, target, gc, buffer, 0, 0, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

}  // namespace veloria
