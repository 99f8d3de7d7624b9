// Which monitor the screensaver's windows take, and which others it blacks out while it runs.
#pragma once

#include <vector>

#include "platform/forms.h"

namespace veloria {

struct Monitor {
  ScreenArea area;
  bool primary = false;
};

struct MonitorChoice {
  ScreenArea scene;                // where the host and scene windows go
  std::vector<ScreenArea> covered;  // the other monitors, shown black
};

// The primary monitor; without one (Xwayland names none) the first, so that one scene is never
// stretched over several screens; without any monitor the whole screen. Monitors of no size are
// passed over, and one that lies wholly within the scene's area needs no cover.
MonitorChoice ChooseMonitors(const std::vector<Monitor>& monitors, ScreenArea wholeScreen);

}  // namespace veloria
