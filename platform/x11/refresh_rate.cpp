/*
 * Reads the current rate from the RandR configuration of the root window and frees that
 * configuration again; each failure, and a rate that is not positive, ends as 0.
 */
#include "platform/x11/refresh_rate.h"

#include <X11/extensions/Xrandr.h>

namespace veloria {

int CurrentRefreshRate(Display* display) {
  int event = 0, error = 0;
  if (!display || !XRRQueryExtension(display, &event, &error)) return 0;
  XRRScreenConfiguration* configuration = XRRGetScreenInfo(display, DefaultRootWindow(display));
  if (!configuration) return 0;
  const short rate = XRRConfigCurrentRate(configuration);
  XRRFreeScreenConfigInfo(configuration);
  return rate > 0 ? rate : 0;
}

}  // namespace veloria
