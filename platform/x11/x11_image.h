// Putting 24-bit images on X drawables, stretched to any size (bilinear, at pixel centres, as a
// GL stretch does), through a client side image buffer that is kept between calls. Where the X
// server offers MIT-SHM it is in memory shared with it: a picture is written once the server has
// read the last one (its completion event has come, long before the next frame is due), so that
// the server never shows half of a picture and a frame does not wait for a round trip. The buffer
// remembers what it holds, so that a picture rewrites only the rows that are lit in it or in the
// one before, and only the box around those goes to the server while the drawable still shows the
// buffer's last picture.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "core/image.h"
#include "core/image_stretch.h"

namespace veloria {

// Something drew on a window other than through a writer: each writer puts its next picture whole.
void NoteWindowDrawnElsewhere();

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
  // Writes the picture into the buffer; returns the box of what changed in it.
  PixelBox Write(XImage* buffer, const Image& image, int width, int height);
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
  // Where the buffer's last picture went, and when in the count of other drawing on windows.
  struct Shown {
    Drawable target = 0;
    int x = 0, y = 0;
    unsigned long long elsewhere = 0;
    bool operator==(const Shown&) const = default;
  };
  Shown shown_;
  Stretcher stretcher_;
  StretchedRows held_;  // what the buffer holds, where the stretch wrote it in words
  Image stretched_;  // for other layouts
};

}  // namespace veloria
