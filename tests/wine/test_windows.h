// Windows of the test program itself: something on the desktop, a window that a running copy
// would show, or the host window that the display-settings page hands to the preview.
#pragma once

#include <windows.h>

#include <string>

#include "platform/screen.h"
#include "platform/surface.h"

namespace veloria::wine {

// A visible top-level window without a border, filled with one colour, above the others.
class PlainWindow {
 public:
  PlainWindow(const ScreenRect& bounds, Colour colour, const std::string& caption = "Veloria test window");
  ~PlainWindow();  // destroys the window unless Destroy did
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  void Destroy();

 private:
  HWND hwnd_ = nullptr;
};

}  // namespace veloria::wine
