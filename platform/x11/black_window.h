// The screensaver's kind of top-level window: override-redirect (no window manager moves or frames
// it, and it dies with the connection), black until something is drawn on it.
#pragma once

#include <X11/Xlib.h>

#include "platform/forms.h"

namespace veloria {

// Unmapped, over the area, with the events of the mask selected.
Window CreateBlackWindow(Display* display, const ScreenArea& area, long eventMask);

}  // namespace veloria
