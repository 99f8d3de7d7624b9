/*
 * Makes plain windows of one colour for the tests. The constructor gets a window class for the
 * colour, registering it at first use, then creates the window and pumps messages briefly so that
 * it can be painted before the test goes on. DefWindowProcA does the painting, erasing with the
 * class brush.
 */
#include "tests/wine/test_windows.h"

#include "tests/wine/wine_harness.h"

namespace veloria::wine {
namespace {

LRESULT CALLBACK PaintWithClassBrush(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// One window class per colour, its background brush the colour; the brush lives as long as the class.
std::string ClassFor(Colour colour) {
  const std::string name = "VeloriaTestWindow" + std::to_string(colour);
  WNDCLASSA windowClass{};
  // A class name can be registered only once per process, so later windows of this colour reuse
  // it.
  if (!GetClassInfoA(GetModuleHandleA(nullptr), name.c_str(), &windowClass)) {
    windowClass.lpfnWndProc = PaintWithClassBrush;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    // Colour keeps red in the highest of its three bytes, RGB() puts it lowest: 0xFF8000 becomes
    // 0x0080FF.
    windowClass.hbrBackground = CreateSolidBrush(RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
    windowClass.lpszClassName = name.c_str();
    RegisterClassA(&windowClass);
  }
  return name;
}

}  // namespace

PlainWindow::PlainWindow(const ScreenRect& bounds, Colour colour, const std::string& caption) {
  hwnd_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, ClassFor(colour).c_str(), caption.c_str(),
                          WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, bounds.left, bounds.top, bounds.right - bounds.left,
                          bounds.bottom - bounds.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  UpdateWindow(hwnd_);
  PumpMessagesFor(50ms);
}

PlainWindow::~PlainWindow() { Destroy(); }

void PlainWindow::Destroy() {
  if (hwnd_) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

}  // namespace veloria::wine
