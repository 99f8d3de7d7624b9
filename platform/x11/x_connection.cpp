#include "platform/x11/x_connection.h"

#include <cstdio>
#include <cstdlib>

namespace veloria {
namespace {

std::function<void()>& LostHandler() {
  static std::function<void()> handler;
  return handler;
}

// Xlib ends the process when this returns; ours ends it itself, after the handler.
int OnIoError(Display*) {
  if (LostHandler()) LostHandler()();
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace

XConnection::~XConnection() {
  if (display_) XCloseDisplay(display_);
}

Display* XConnection::display() {
  if (!tried_) {
    tried_ = true;
    display_ = XOpenDisplay(nullptr);
  }
  return display_;
}

void XConnection::OnLost(std::function<void()> handler) {
  LostHandler() = std::move(handler);
  XSetIOErrorHandler(OnIoError);
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace veloria
