/*
 * Ties a window to the C++ object that made it. The constructor passes the object along with the
 * creation call, WM_NCCREATE stores it in the window's user data, and later messages are looked up
 * there and go to the virtual HandleMessage. The link is cut from whichever side ends first, the
 * object or the window.
 */
#include "platform/win32/win32_window.h"

#include "platform/win32/resource_ids.h"
#include "platform/win32/utf16.h"

namespace veloria {
namespace {

// Two classes: with a DC of each window's own (the forms' canvases keep theirs), and without.
const wchar_t* RegisterWindowClassOnce(WNDPROC procedure, bool ownDc) {
  // A static local runs this once, on the first window, and registers both classes then.
  static const bool registered = [procedure] {
    bool done = true;
    for (const bool own : {true, false}) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = own ? CS_OWNDC : 0;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_VELORIA));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = own ? L"VeloriaForm" : L"VeloriaChild";
    // The registration stands before the && so that a failed first class does not skip the second.
    done = RegisterClassExW(&windowClass) != 0 && done;
    }
    return done;
  }();
  (void)registered;
  return ownDc ? L"VeloriaForm" : L"VeloriaChild";
}

}  // namespace

Win32Window::Win32Window(const std::string& caption, bool ownDc) {
  // The result is not needed, because hwnd_ is set while this call runs. Messages sent during it
  // reach the base HandleMessage, as the derived object is not built yet.
  CreateWindowExW(WS_EX_TOOLWINDOW, RegisterWindowClassOnce(&WindowProcedure, ownDc), Utf16(caption).c_str(), WS_POPUP | WS_CLIPCHILDREN, 0, 0, 1, 1,
                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
}

Win32Window::~Win32Window() {
  if (!hwnd_) return;
  // The derived part is already destroyed here, so WM_DESTROY must not be routed to this object.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);  // no message reaches this object any more
  DestroyWindow(hwnd_);
}

LRESULT Win32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Some messages come before WM_NCCREATE, when no object is stored yet.
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = self->HandleMessage(message, wParam, lParam);
  // This is a window's last message. The handler still sees hwnd_, which is cleared afterwards so
  // that the destructor does not destroy the window again; a handler must therefore not delete its
  // object here.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
  }
  return result;
}

}  // namespace veloria
