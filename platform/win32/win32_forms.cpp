/*
 * Provides the topmost windows, off-screen pictures and screen queries behind the platform's form
 * interfaces. A form repaints itself from a background picture it only points to, and passes key,
 * mouse-button and close messages to its handlers; messages it does not consume go on to
 * Win32Window.
 */
#include "platform/win32/win32_forms.h"

namespace veloria {

Win32Form::Win32Form(const std::string& caption, std::function<void()> onCloseRequest)
    : Win32Window(caption, true), canvas_(hwnd()), onCloseRequest_(std::move(onCloseRequest)) {}

// The canvas is resized along with the window so that both keep the same dimensions.
void Win32Form::Place(int x, int y, int width, int height) {
  SetWindowPos(hwnd(), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  canvas_.Resize(width, height);
}

void Win32Form::Show() {
  // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE.
  SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(hwnd());
  SetFocus(hwnd());
  UpdateWindow(hwnd());
}

void Win32Form::SetBackgroundPicture(const Surface& picture) {
  // The picture is not owned and must outlive its use here; a surface of another type gives null,
  // which removes the background.
  background_ = dynamic_cast<const Win32Picture*>(&picture);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void Win32Form::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd(), &paint);
  if (background_) {
    // Only the invalid rectangle is copied, with the same coordinates in picture and window.
    const RECT& area = paint.rcPaint;
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, background_->dc(), area.left,
           area.top, SRCCOPY);
  }
  EndPaint(hwnd(), &paint);
}

LRESULT Win32Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      if (background_) return 1;  // the picture covers the window
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      // A handled message stops here, so with a handler set Alt+F4 arrives as a key press and does
      // not become WM_CLOSE.
      if (onKeyOrButtonDown_) {
        const auto handler = onKeyOrButtonDown_;  // the handler may end the program or drop this form
        handler();
        return 0;
      }
      break;
    case WM_CLOSE:
      if (onCloseRequest_) {
        // Returning 0 keeps the default handling from destroying the window; the handler decides.
        const auto handler = onCloseRequest_;
        handler();
        return 0;
      }
      break;
    default:
      break;
  }
  return Win32Window::HandleMessage(message, wParam, lParam);
}

ScreenArea Win32Forms::PrimaryScreen() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

int Win32Forms::RefreshRate() {
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return 0;
  return mode.dmDisplayFrequency > 1 ? static_cast<int>(mode.dmDisplayFrequency) : 0;  // 0 and 1: the hardware's default
}

std::unique_ptr<Form> Win32Forms::CreateForm(const std::string& caption) {
  // Each form gets the close handler set at this moment; a later change does not reach existing
  // forms.
  return std::make_unique<Win32Form>(caption, onCloseRequest_);
}

std::unique_ptr<Surface> Win32Forms::CreatePicture(int width, int height) {
  return std::make_unique<Win32Picture>(width, height);
}

void Win32Forms::CopyDesktop(Surface& picture, int x, int y, int width, int height) {
  auto* target = dynamic_cast<Win32Picture*>(&picture);
  if (!target || width <= 0 || height <= 0) return;
  HWND desktop = GetDesktopWindow();
  HDC screen = GetDC(desktop);
  if (!screen) return;
  // Screen point (x, y) lands at (0, 0) of the picture.
  BitBlt(target->dc(), 0, 0, width, height, screen, x, y, SRCCOPY);
  ReleaseDC(desktop, screen);
}

}  // namespace veloria
