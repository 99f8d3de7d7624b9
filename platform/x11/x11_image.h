// Putting 24-bit images on X drawables, stretched to any size (bilinear, at pixel centres, as a
// GL stretch does), through a client side image buffer that is kept between calls. Where the X
// server offers MIT-SHM it is in memory shared with it: a picture is written once the server has
// read the last one (its completion event has come, long before the next frame is due), so that
// the server never shows half of a picture and a frame does not wait for a round trip.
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
  struct Buffer {
    XImage* image = nullptr;
    XShmSegmentInfo shared{};       // shmaddr set while the image lives in shared memory
    unsigned long putRequest = 0;  // the request that last put it, while the server may read it
  };

  // The buffer for the next picture of that size, free to be written.
  XImage* NextBuffer(int width, int height);
  bool MakeSharedBuffer(int width, int height);
  bool MakeBuffer(int width, int height);
  // Waits until the server has read the buffer's last picture.
  void AwaitCompletion();
  // Takes the completion events of our buffers out of the queue, reading what the server has sent.
  void TakeCompletions();
  void Release();

  Display* display_;
  Buffer buffer_;
  int width_ = 0, height_ = 0;  // the buffer's size
  bool shared_ = false;         // the buffer is in shared memory
  int completionType_ = -1;     // the event type of MIT-SHM's completion
  Stretcher stretcher_;
  Image stretched_;  // for other layouts
};

}  // namespace veloria
