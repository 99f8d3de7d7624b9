// A window of the program's own class: black background, the program's icon, its own DC (the
// window canvas keeps one for the window's life), messages routed to the object that made it.
#pragma once

#include <windows.h>

#include <string>

namespace veloria {

class Win32Window {
 public:
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  HWND hwnd() const { return hwnd_; }

 protected:
  // A hidden window without a border (WS_POPUP) and without a taskbar button, titled caption.
  // With ownDc, the window keeps one DC for its whole life (CS_OWNDC).
  Win32Window(const std::string& caption, bool ownDc);
  // What the window does with a message; the default is DefWindowProc's.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The window is gone (WM_NCDESTROY): no more messages come.
  bool destroyed() const { return hwnd_ == nullptr; }

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
};

}  // namespace veloria
