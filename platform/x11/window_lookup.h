// Finding a window by its exact title, as FindWindowA does on Windows.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace veloria {

// The first window below the root (at any depth, so that windows framed by a reparenting window
// manager are found too) whose WM_NAME or _NET_WM_NAME equals the title, byte for byte; or None.
Window FindWindowTitled(Display* display, const std::string& title);

}  // namespace veloria
