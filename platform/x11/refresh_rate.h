// The refresh rate of the screen's current mode, as RandR reports it.
#pragma once

#include <X11/Xlib.h>

namespace veloria {

// In Hz; 0 when there is no display, no RandR or no rate.
int CurrentRefreshRate(Display* display);

}  // namespace veloria
