/*
 * Answers questions about the cursor, windows and screen size through user32, and keeps one
 * pointer shape for all of the program's windows. SetPointer stores that shape, and SetCursorFor
 * reads it whenever a window procedure asks which cursor to show.
 */
#include "platform/win32/screen_win32.h"

namespace veloria {
namespace {

// Null means the default: each window chooses its own cursor.
HCURSOR screenWidePointer = nullptr;

RECT ToRect(const ScreenRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

HCURSOR ScreenWidePointer() { return screenWidePointer; }

bool SetCursorFor(HCURSOR own) {
  if (HCURSOR pointer = ScreenWidePointer()) {
    SetCursor(pointer);
    return true;
  }
  if (!own) return false;
  SetCursor(own);
  return true;
}

std::optional<ScreenPoint> Win32Screen::CursorPos() {
  POINT point{};
  if (!GetCursorPos(&point)) return std::nullopt;
  return ScreenPoint{point.x, point.y};
}

WindowId Win32Screen::WindowFromPoint(ScreenPoint point) {
  HWND under = ::WindowFromPoint(POINT{point.x, point.y});
  DWORD process = 0;
  // A window of another process counts as no window, so SetPointer below never sends its messages
  // outside the program.
  if (!under || !GetWindowThreadProcessId(under, &process) || process != GetCurrentProcessId()) return 0;
  return ToWindowId(under);
}

std::optional<ScreenRect> Win32Screen::WindowRect(WindowId window) {
  RECT rect{};
  if (!GetWindowRect(ToHwnd(window), &rect)) return std::nullopt;
  return ScreenRect{rect.left, rect.top, rect.right, rect.bottom};
}

ScreenSize Win32Screen::Size() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

void Win32Screen::DrawAnimatedRects(WindowId window, int kind, const ScreenRect& from, const ScreenRect& to) {
  const RECT fromRect = ToRect(from), toRect = ToRect(to);
  ::DrawAnimatedRects(ToHwnd(window), kind, &fromRect, &toRect);
}

void Win32Screen::SetPointer(ScreenPointer pointer) {
  // Stored before any message goes out, because the windows' WM_SETCURSOR answers read it.
  screenWidePointer = pointer == ScreenPointer::Hourglass ? LoadCursorA(nullptr, IDC_WAIT) : nullptr;
  if (screenWidePointer) {
    SetCursor(screenWidePointer);
    return;
  }
  // Back to the default: the window under the cursor sets its own pointer again.
  POINT point{};
  if (!GetCursorPos(&point)) return;
  if (HWND under = ToHwnd(WindowFromPoint(ScreenPoint{point.x, point.y}))) {
    // WM_SETCURSOR carries the hit-test code in its low word and the mouse message in its high
    // word, so the window is asked for the code first.
    const auto hit = static_cast<WORD>(SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)));
    SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, WM_MOUSEMOVE));
  }
}

}  // namespace veloria
