// GL 3.3 core contexts on a Wayland display through EGL: one that draws into a surface through
// wayland-egl (its frames shown at the compositor's pace: eglSwapBuffers waits for the frame
// callback of the one before), and one without a surface that only answers what the renderer is.
#pragma once

#include <wayland-client.h>

#include <memory>

#include "platform/gl/gl_surface.h"

namespace veloria {

// Null when no such context can be made on the display.
std::unique_ptr<gl::GlSurface> CreateWaylandGlSurface(wl_display* display, wl_surface* surface, int width, int height);
std::unique_ptr<gl::GlSurface> CreateWaylandGlContext(wl_display* display);

}  // namespace veloria
