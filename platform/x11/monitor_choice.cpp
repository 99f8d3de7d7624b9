/*
 * Splits the monitors into one for the scene and the rest to be blacked out: a first pass drops
 * empty areas, a second compares the others with the chosen one.
 */
#include "platform/x11/monitor_choice.h"

#include <algorithm>
#include <iterator>

namespace veloria {
namespace {

bool HasSize(const ScreenArea& area) { return area.width > 0 && area.height > 0; }

bool Within(const ScreenArea& inner, const ScreenArea& outer) {
  // Shared edges count as inside: a 1280 x 720 mirror at (0, 0) of a 1920 x 1080 scene passes,
  // since 1280 <= 1920 and 720 <= 1080, and so does an exact clone.
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

MonitorChoice ChooseMonitors(const std::vector<Monitor>& monitors, ScreenArea wholeScreen) {
  std::vector<Monitor> usable;
  std::copy_if(monitors.begin(), monitors.end(), std::back_inserter(usable),
               [](const Monitor& monitor) { return HasSize(monitor.area); });
  if (usable.empty()) return {wholeScreen, {}};
  auto chosen = std::find_if(usable.begin(), usable.end(), [](const Monitor& monitor) { return monitor.primary; });
  if (chosen == usable.end()) chosen = usable.begin();
  MonitorChoice choice{chosen->area, {}};
  for (auto monitor = usable.begin(); monitor != usable.end(); ++monitor)
    if (monitor != chosen && !Within(monitor->area, choice.scene)) choice.covered.push_back(monitor->area);
  return choice;
}

}  // namespace veloria
