/*
 * Both zooms run between the window and the one point in ZoomOrigin, with the two rectangles
 * swapped.
 */
#include "dialog/zoom.h"

#include <optional>

#include "core/last_result.h"

namespace veloria::Veloria_B1 {

ZoomPoint ZoomOrigin;

namespace {

// A rectangle without width or height, lying on the saved point.
ScreenRect PointRect() {
  const std::int32_t x = ZoomOrigin.x, y = ZoomOrigin.y;
  return {x, y, x, y};
}

}  // namespace

void SaveZoomOrigin(Screen& screen) {
  const std::optional<ScreenPoint> cursor = screen.CursorPos();
  LastResult = cursor ? 1 : 0;
  // LastResult is nonzero exactly when cursor holds a value, which makes the dereference valid.
  // The cut turns 40000 into -25536.
  ZoomOrigin = LastResult != 0 ? ZoomPoint{static_cast<std::int16_t>(cursor->x), static_cast<std::int16_t>(cursor->y)}
                               : ZoomPoint{};
}

void ZoomOpen(Screen& screen, WindowId window) {
  const ScreenRect windowRect = screen.WindowRect(window).value_or(ScreenRect{});
  screen.DrawAnimatedRects(window, kAnimateCaption, PointRect(), windowRect);
}

void ZoomClose(Screen& screen, WindowId window) {
  const ScreenRect windowRect = screen.WindowRect(window).value_or(ScreenRect{});
  screen.DrawAnimatedRects(window, kAnimateCaption, windowRect, PointRect());
}

}  // namespace veloria::Veloria_B1
