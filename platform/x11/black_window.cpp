/*
 * Makes the plain black window that both the scene forms and the monitor covers are built on; the
 * caller maps and destroys it.
 */
#include "platform/x11/black_window.h"

#include <algorithm>

#include "platform/x11/x11_surface.h"

namespace veloria {

Window CreateBlackWindow(Display* display, const ScreenArea& area, long eventMask) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = PixelOf(display, kBlack);
  attributes.event_mask = eventMask;
  // The server refuses a window of zero width or height with BadValue, so each side is at least 1.
  return XCreateWindow(display, DefaultRootWindow(display), area.x, area.y,
                       static_cast<unsigned>(std::max(area.width, 1)), static_cast<unsigned>(std::max(area.height, 1)),
                       0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask,
                       &attributes);
}

}  // namespace veloria
