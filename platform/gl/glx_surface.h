// A GL 3.3 core context for X windows through GLX. Presenting on a shown window waits for the
// vertical blank (a swap interval of 1).
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "platform/gl/gl_surface.h"

namespace veloria::gl {

// A context for windows of one visual. It may be made before its window: until SetWindow names
// one, it is made current without a default framebuffer (drawing goes to framebuffer objects).
class GlxSurface : public GlSurface {
 public:
  // Draws into that window from now on; None: no window.
  virtual void SetWindow(Window window) = 0;
  // The context is current on no thread afterwards, so that another thread may make it current.
  virtual void ReleaseCurrent() = 0;
};

// Null when the display has no GLX 1.3, no 3.3 core context, or no frame-buffer configuration of
// the visual. The display must outlive the surface.
std::unique_ptr<GlxSurface> CreateGlxContext(Display* display, int screen, VisualID visual);

// A context of the window's visual, current on the window. The display and window must outlive it.
std::unique_ptr<GlSurface> CreateGlxSurface(Display* display, Window window);

}  // namespace veloria::gl
