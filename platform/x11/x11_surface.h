// Surfaces on X: a window drawn on straight, or a pixmap that holds a persistent image. Strip
// copies are XCopyArea between them; lines and frames are drawn with one-pixel lines.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "core/image.h"
#include "platform/surface.h"

namespace veloria {

class X11ImageWriter;

// How the screen's default visual packs red, green and blue into a pixel value.
class PixelFormat {
 public:
  explicit PixelFormat(Display* display);
  unsigned long operator()(Colour colour) const {
    return Channel(0, (colour >> 16) & 0xFF) | Channel(1, (colour >> 8) & 0xFF) | Channel(2, colour & 0xFF);
  }

 private:
  unsigned long Channel(int i, unsigned value) const { return (static_cast<unsigned long>(value) >> drop_[i] << shift_[i]) & mask_[i]; }
  unsigned long mask_[3];
  int shift_[3], drop_[3];
};

// The pixel value of an RGB colour in the screen's default visual.
unsigned long PixelOf(Display* display, Colour colour);

class X11Surface : public Surface {
 public:
  X11Surface(Display* display, Drawable drawable, int width, int height);
  ~X11Surface() override;
  X11Surface(const X11Surface&) = delete;
  X11Surface& operator=(const X11Surface&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void CopyFrom(int x, int y, int width, int height, const Surface& source, int sourceX, int sourceY) override;
  void DrawLine(int x0, int y0, int x1, int y1, Colour colour) override;
  void DrawFrame(int left, int top, int right, int bottom, Colour colour) override;

  // The image stretched (bilinear) over width x height pixels from the top-left corner.
  void PutImage(const Image& image, int width, int height);

  Drawable drawable() const { return drawable_; }
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
  }

 protected:
  Display* display_;
  Drawable drawable_;
  GC gc_;
  int width_, height_;
  bool onWindow_ = true;  // else on a pixmap, which no writer shows pictures on
  std::unique_ptr<X11ImageWriter> writer_;
};

// A picture with a persistent image: a pixmap of the screen's depth, black at first.
class X11Picture final : public X11Surface {
 public:
  X11Picture(Display* display, int width, int height);
  ~X11Picture() override;
  Pixmap pixmap() const { return drawable_; }
};

}  // namespace veloria
