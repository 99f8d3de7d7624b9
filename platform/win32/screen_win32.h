// The screen on Windows: the cursor, the program's windows under a point, window frames, the
// system's caption zoom and the screen-wide mouse pointer (user32).
#pragma once

#include <windows.h>

#include "platform/screen.h"

namespace veloria {

class Win32Screen final : public Screen {
 public:
  std::optional<ScreenPoint> CursorPos() override;
  WindowId WindowFromPoint(ScreenPoint point) override;
  std::optional<ScreenRect> WindowRect(WindowId window) override;
  ScreenSize Size() override;
  void DrawAnimatedRects(WindowId window, int kind, const ScreenRect& from, const ScreenRect& to) override;
  void SetPointer(ScreenPointer pointer) override;
};

// The pointer that every window of the program shows while the screen-wide pointer is not the
// default; nothing otherwise. The program's window procedures answer WM_SETCURSOR with it.
HCURSOR ScreenWidePointer();

// Answers WM_SETCURSOR for a window of ours: the screen-wide pointer when one is set, otherwise
// the given cursor (nothing: the window class's). True when the message has been handled.
bool SetCursorFor(HCURSOR own);

inline HWND ToHwnd(WindowId window) { return reinterpret_cast<HWND>(window); }
inline WindowId ToWindowId(HWND window) { return reinterpret_cast<WindowId>(window); }

}  // namespace veloria
