#include "platform/x11/user_x11.h"

#include <X11/extensions/Xfixes.h>

#include "platform/x11/window_lookup.h"

namespace veloria {

bool X11User::WindowTitledExists(const std::string& caption) {
  return FindWindowTitled(x_.display(), caption) != None;
}

void X11User::ShowCursor(bool show) {
  Display* display = x_.display();
  if (!display) return;
  int event = 0, error = 0;
  if (!XFixesQueryExtension(display, &event, &error)) return;
  // XFixes keeps a hide count per client, as ShowCursor keeps its show counter.
  if (show)
    XFixesShowCursor(display, DefaultRootWindow(display));
  else
    XFixesHideCursor(display, DefaultRootWindow(display));
  XFlush(display);
}

}  // namespace veloria
