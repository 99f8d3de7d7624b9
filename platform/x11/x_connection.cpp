#include "platform/x11/x_connection.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace veloria {
namespace {

std::function<void()>& LostHandler() {
  static std::function<void()> handler;
  return handler;
}

// Xlib ends the process when this returns; ours ends it itself, after the handler. Xlib has one
// such handler for all connections: the first connection to fail, on whichever thread, runs it,
// and a second failing one waits for the process to end.
int OnIoError(Display*) {
  static std::once_flag once;
  std::call_once(once, [] {
    if (LostHandler()) LostHandler()();
    std::fflush(nullptr);
    std::_Exit(1);
  });
  std::_Exit(1);
}

}  // namespace

XConnection::~XConnection() {
  if (display_) XCloseDisplay(display_);
}

Display* XConnection::display() {
  if (!tried_) {
    tried_ = true;
    // Before the connection exists: it may be lost during its very first requests.
    XSetIOErrorHandler(OnIoError);
    display_ = XOpenDisplay(nullptr);
  }
  return display_;
}

void XConnection::OnLost(std::function<void()> handler) {
  LostHandler() = std::move(handler);
  XSetIOErrorHandler(OnIoError);  // again, in case a library put its own in place meanwhile
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace veloria
