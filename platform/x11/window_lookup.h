// Finding a window by its exact title, as FindWindowA does on Windows.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace veloria {

// The first window below the root (at any depth, so that windows framed by a reparenting window
// manager are found too) whose WM_NAME or _NET_WM_NAME equals one of the titles, byte for byte;
// or None. One walk answers every title: the requests of each level of the tree are sent
// together and their replies read afterwards, so thousands of windows cost a few round trips.
Window FindWindowTitled(Display* display, const std::vector<std::string>& titles);

inline Window FindWindowTitled(Display* display, const std::string& title) {
  return FindWindowTitled(display, std::vector<std::string>{title});
}

}  // namespace veloria
