// The screen on GTK: the pointer of the default seat, the program's own windows under a point,
// window frames, a rectangle zoom drawn with a shaped popup (on X only), and the busy pointer. On
// Wayland the pointer has a position only while it is over one of the program's windows.
#pragma once

#include "platform/screen.h"

namespace veloria {

class GtkScreen final : public Screen {
 public:
  std::optional<ScreenPoint> CursorPos() override;
  WindowId WindowFromPoint(ScreenPoint point) override;
  std::optional<ScreenRect> WindowRect(WindowId window) override;
  ScreenSize Size() override;
  void DrawAnimatedRects(WindowId window, int kind, const ScreenRect& from, const ScreenRect& to) override;
  void SetPointer(ScreenPointer pointer) override;
};

}  // namespace veloria
