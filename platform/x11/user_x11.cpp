#include "platform/x11/user_x11.h"

#include <X11/extensions/Xfixes.h>

#include "platform/x11/window_lookup.h"

namespace veloria {

bool X11User::WindowTitledExists(const std::vector<std::string>& captions) {
  return FindWindowTitled(x_.display(), captions) != None;
}

bool X11User::ClaimSingleInstance() {
  Display* display = x_.display();
  if (!display) return true;  // nothing can be shown: the program ends by itself
  const Atom claim = XInternAtom(display, kInstanceSelection, False);
  // The owner is a window of ours that is never shown; the server drops the ownership when this
  // connection ends, however the process ends.
  const Window owner = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                                     CopyFromParent, 0, nullptr);
  // With the server grabbed no other client runs between the look and the taking.
  XGrabServer(display);
  const bool free = XGetSelectionOwner(display, claim) == None;
  if (free) XSetSelectionOwner(display, claim, owner, CurrentTime);
  XUngrabServer(display);
  XSync(display, False);
  if (!free) {
    XDestroyWindow(display, owner);
    XFlush(display);
    return false;
  }
  return true;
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
