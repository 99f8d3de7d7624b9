// What a virtual X server shows: a window's pixels as the server draws them (XGetImage), and
// Xvfb's own framebuffer file (-fbdir), which also holds the software cursor.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "core/image.h"

namespace veloria::testing {

// The drawable's width x height pixels from (x, y); nothing when they cannot be read.
std::optional<Image> Capture(Display* display, Drawable drawable, int x, int y, int width, int height);
// The drawable's top-left width x height pixels.
inline std::optional<Image> Capture(Display* display, Drawable drawable, int width, int height) {
  return Capture(display, drawable, 0, 0, width, height);
}

// The screen as Xvfb keeps it in the XWD file of its -fbdir folder, cursor included.
std::optional<Image> ReadFramebuffer(const std::string& xwdFile);

}  // namespace veloria::testing
