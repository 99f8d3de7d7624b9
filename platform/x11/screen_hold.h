// Holding the screen while the screensaver runs: the keyboard and the pointer grabbed for the
// screensaver's newest window, so that no key or button reaches another program; the monitors
// that its windows leave out covered by black windows while any of them shows; and all of these
// raised again whenever another window is mapped or restacked, so that none shows above them.
// The covers are override-redirect windows of the program's connection: however the program ends,
// the server destroys them with it.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "platform/event_loop.h"
#include "platform/forms.h"
#include "platform/x11/x11_event_loop.h"

namespace veloria {

class ScreenHold {
 public:
  // covered: the areas shown black while a window is held.
  ScreenHold(Display* display, X11EventLoop& loop, const std::vector<ScreenArea>& covered);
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
  bool IsOurs(Window window) const;

  Display* display_;
  X11EventLoop& loop_;
  std::vector<Window> covers_;
  std::vector<Window> windows_;  // bottom to top, above the covers
  std::unique_ptr<Timer> retry_;
  bool keyboard_ = false, pointer_ = false;
};

}  // namespace veloria
