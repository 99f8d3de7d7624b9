// A GL 3.3 core context on an X window through GLX, with vsync where the display offers it.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "platform/gl/gl_surface.h"

namespace veloria::gl {

// Null when the display has no GLX 1.3, no 3.3 core context, or no frame-buffer configuration of
// the window's visual. The display and window must outlive the surface.
std::unique_ptr<GlSurface> CreateGlxSurface(Display* display, Window window);

}  // namespace veloria::gl
