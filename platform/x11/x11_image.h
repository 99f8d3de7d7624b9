// Putting 24-bit images on X drawables, stretched to any size (bilinear, at pixel centres, as a
// GL stretch does), through one client side image buffer that is kept between calls, in memory
// shared with the X server where it offers that (MIT-SHM).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "core/image.h"
#include "core/image_stretch.h"

namespace veloria {

class X11ImageWriter {
 public:
  explicit X11ImageWriter(Display* display) : display_(display) {}
  ~X11ImageWriter();
  X11ImageWriter(const X11ImageWriter&) = delete;
  X11ImageWriter& operator=(const X11ImageWriter&) = delete;

  // Draws the image scaled to width x height with its top-left corner at (x, y).
  void Put(Drawable target, GC gc, const Image& image, int x, int y, int width, int height);

 private:
  XImage* Buffer(int width, int height);
  XImage* SharedBuffer(int width, int height);
  void Release();

  Display* display_;
  XImage* buffer_ = nullptr;
  XShmSegmentInfo shared_{};  // shmaddr set while buffer_ lives in shared memory
  Stretcher stretcher_;
  Image stretched_;  // for other layouts
};

}  // namespace veloria
