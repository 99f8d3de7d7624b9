// The program's one connection to the X server, opened on first use. Without a display every
// caller sees a null Display and goes dark. Once it has been tried, a lost connection (this one or
// any other the process opens) ends the process quietly with status 1, never with Xlib's message.
#pragma once

#include <X11/Xlib.h>

#include <functional>

namespace veloria {

class XConnection {
 public:
  XConnection() = default;
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;
  ~XConnection();

  Display* display();  // null when no X server can be reached

  // Runs when a connection to the X server is lost (the server ended or went away), before the
  // process ends at once; it must ask nothing of the display. It may run on any thread that
  // talks to the server.
  void OnLost(std::function<void()> handler);

 private:
  Display* display_ = nullptr;
  bool tried_ = false;
};

// Runs fn with X errors ignored (a window may vanish while we look at it), then syncs.
template <class Fn>
void WithXErrorsIgnored(Display* display, Fn&& fn);

int IgnoreXError(Display*, XErrorEvent*);

template <class Fn>
void WithXErrorsIgnored(Display* display, Fn&& fn) {
  XSync(display, False);
  auto previous = XSetErrorHandler(IgnoreXError);
  fn();
  XSync(display, False);
  XSetErrorHandler(previous);
}

}  // namespace veloria
