// Holding the screen while the screensaver runs: the keyboard and the pointer grabbed for the
// screensaver's newest window, so that no key or button reaches another program, and its windows
// raised again whenever another window is mapped or restacked, so that none shows above them.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "platform/event_loop.h"
#include "platform/x11/x11_event_loop.h"

namespace veloria {

class ScreenHold {
 public:
  ScreenHold(Display* display, X11EventLoop& loop);
  ~ScreenHold();
  ScreenHold(const ScreenHold&) = delete;
  ScreenHold& operator=(const ScreenHold&) = delete;

  // The window has just been shown: it goes on top of the others and gets the input. The grabs
  // are retried every few milliseconds until they succeed (another program may hold one briefly).
  void Add(Window window);
  void Remove(Window window);

 private:
  void Grab();
  void RaiseAll();

  Display* display_;
  X11EventLoop& loop_;
  std::vector<Window> windows_;  // bottom to top
  std::unique_ptr<Timer> retry_;
  bool keyboard_ = false, pointer_ = false;
};

}  // namespace veloria
