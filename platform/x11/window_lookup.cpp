#include "platform/x11/window_lookup.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <vector>

#include "platform/x11/x_connection.h"

namespace veloria {
namespace {

bool PropertyEquals(Display* display, Window window, Atom property, const std::string& title) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success)
    return false;
  const bool same = data && format == 8 && after == 0 &&
                    std::string(reinterpret_cast<const char*>(data), count) == title;
  if (data) XFree(data);
  return same;
}

}  // namespace

Window FindWindowTitled(Display* display, const std::string& title) {
  if (!display) return None;
  const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  Window found = None;
  WithXErrorsIgnored(display, [&] {
    std::vector<Window> pending{DefaultRootWindow(display)};
    while (!pending.empty() && found == None) {
      const Window window = pending.back();
      pending.pop_back();
      if (window != DefaultRootWindow(display) &&
          (PropertyEquals(display, window, XA_WM_NAME, title) || PropertyEquals(display, window, netWmName, title))) {
        found = window;
        break;
      }
      Window root = None, parent = None;
      Window* children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        pending.insert(pending.end(), children, children + count);
        if (children) XFree(children);
      }
    }
  });
  return found;
}

}  // namespace veloria
