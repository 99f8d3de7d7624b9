/*
 * Draws on a window or pixmap through one graphics context per surface, which lines, copies and
 * images share. Images go through a writer that sends only what changed since its last picture, so
 * the other drawing calls on a window must first report themselves, or its next picture could
 * leave their pixels standing.
 */
#include "platform/x11/x11_surface.h"

#include <algorithm>
#include <bit>

#include "platform/x11/x11_image.h"

namespace veloria {
PixelFormat::PixelFormat(Display* display) {
  const Visual* visual = DefaultVisual(display, DefaultScreen(display));
  const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
  for (int i = 0; i < 3; ++i) {
    mask_[i] = masks[i];
    // Each channel loses its low bits and moves up to its mask: for a red mask of 0xF800 the shift
    // is 11 and the drop 3, so 0xFF becomes 31, then 0xF800. An empty mask gives drop 8 and so 0.
    shift_[i] = masks[i] ? std::countr_zero(masks[i]) : 0;
    drop_[i] = 8 - std::min(std::popcount(masks[i]), 8);
  }
}

unsigned long PixelOf(Display* display, Colour colour) { return PixelFormat(display)(colour); }

X11Surface::X11Surface(Display* display, Drawable drawable, int width, int height)
    : display_(display), drawable_(drawable), width_(width), height_(height) {
  XGCValues values{};
  values.graphics_exposures = False;  // thousands of copies a frame: no NoExpose event for each
  values.line_width = 0;
  gc_ = XCreateGC(display_, drawable_, GCGraphicsExposures | GCLineWidth, &values);
}

X11Surface::~X11Surface() { XFreeGC(display_, gc_); }

void X11Surface::PutImage(const Image& image, int width, int height) {
  // Made with the first image and then kept, since its buffer remembers the last picture.
  if (!writer_) writer_ = std::make_unique<X11ImageWriter>(display_);
  writer_->Put(drawable_, gc_, image, 0, 0, width, height);
}

void X11Surface::CopyFrom(int x, int y, int width, int height, const Surface& source, int sourceX, int sourceY) {
  const auto* from = dynamic_cast<const X11Surface*>(&source);
  // A source of another kind has no drawable to copy from, and nothing is drawn.
  if (!from || width <= 0 || height <= 0) return;
  if (onWindow_) NoteWindowDrawnElsewhere();
  XCopyArea(display_, from->drawable_, drawable_, gc_, sourceX, sourceY, static_cast<unsigned>(width),
            static_cast<unsigned>(height), x, y);
}

void X11Surface::DrawLine(int x0, int y0, int x1, int y1, Colour colour) {
  if (onWindow_) NoteWindowDrawnElsewhere();
  XSetForeground(display_, gc_, PixelOf(display_, colour));
  XDrawLine(display_, drawable_, gc_, x0, y0, x1, y1);
}

void X11Surface::DrawFrame(int left, int top, int right, int bottom, Colour colour) {
  if (right < left || bottom < top) return;
  if (onWindow_) NoteWindowDrawnElsewhere();
  XSetForeground(display_, gc_, PixelOf(display_, colour));
  // X draws one pixel more than the size given, so right and bottom are part of the frame: 10 to
  // 19 passes 9 and covers ten columns.
  XDrawRectangle(display_, drawable_, gc_, left, top, static_cast<unsigned>(right - left),
                 static_cast<unsigned>(bottom - top));
}

// X refuses an empty pixmap, so it is at least 1 x 1, while Width and Height still report the size
// asked for.
X11Picture::X11Picture(Display* display, int width, int height)
    : X11Surface(display,
                 XCreatePixmap(display, DefaultRootWindow(display), static_cast<unsigned>(std::max(width, 1)),
                               static_cast<unsigned>(std::max(height, 1)), DefaultDepth(display, DefaultScreen(display))),
                 width, height) {
  onWindow_ = false;
  // A new pixmap's contents are undefined until filled.
  XSetForeground(display_, gc_, PixelOf(display_, kBlack));
  XFillRectangle(display_, drawable_, gc_, 0, 0, static_cast<unsigned>(std::max(width, 1)),
                 static_cast<unsigned>(std::max(height, 1)));
}

// The base class frees only its graphics context; the pixmap belongs to this class.
X11Picture::~X11Picture() { XFreePixmap(display_, drawable_); }

}  // namespace veloria
