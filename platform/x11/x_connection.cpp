#include "platform/x11/x_connection.h"

namespace veloria {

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

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace veloria
