// Screen-wide pieces of the user interface that the dialog and the button reach: the cursor,
// the window under a point, a window's outer rectangle, the caption-zoom animation, and the
// screen-wide mouse pointer (GetCursorPos, WindowFromPoint, GetWindowRect, DrawAnimatedRects).
#pragma once

#include <cstdint>
#include <optional>

namespace veloria {

// A window as the platform names it (an HWND, a GdkWindow); 0 names no window.
using WindowId = std::uintptr_t;

struct ScreenPoint {
  std::int32_t x = 0, y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct ScreenRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct ScreenSize {
  std::int32_t width = 0, height = 0;
};

// The toolkit's screen-wide mouse pointer: the default, or the hourglass while the program waits.
enum class ScreenPointer { Default = 0, Hourglass = 11 };

// DrawAnimatedRects' kind for the caption zoom.
inline constexpr int kAnimateCaption = 3;

class Screen {
 public:
  virtual ~Screen() = default;
  // The cursor's position in screen pixels; nothing when it cannot be read.
  virtual std::optional<ScreenPoint> CursorPos() = 0;
  // The innermost window of the program under the point; 0 for another program's or none.
  virtual WindowId WindowFromPoint(ScreenPoint point) = 0;
  // The window's outer rectangle (frame included) in screen pixels.
  virtual std::optional<ScreenRect> WindowRect(WindowId window) = 0;
  // The whole screen in the units that forms are moved in.
  virtual ScreenSize Size() = 0;
  // Animates a rectangle from one place to the other; returns when it is over.
  virtual void DrawAnimatedRects(WindowId window, int kind, const ScreenRect& from, const ScreenRect& to) = 0;
  virtual void SetPointer(ScreenPointer pointer) = 0;
};

}  // namespace veloria
