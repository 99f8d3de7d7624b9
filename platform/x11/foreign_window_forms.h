// Hack mode's forms: the one form is a window of another program (XScreenSaver's, or the root
// window), drawn on as it is. The program makes no window of its own, sets no title and takes no
// input: the window's keys and buttons belong to its owner. The form follows the window's size.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/forms.h"
#include "platform/x11/x11_event_loop.h"
#include "platform/x11/x11_surface.h"

namespace veloria {

// The window that "-root" means: the virtual root of the screen (a window marked __SWM_VROOT, as
// screensaver daemons and some desktops make), else the root window itself.
Window VirtualRootWindow(Display* display);

class ForeignWindowForms final : public Forms {
 public:
  ForeignWindowForms(Display* display, X11EventLoop& loop, Window window);
  ~ForeignWindowForms() override;

  // The handler runs from the loop when the window is destroyed.
  void OnWindowGone(std::function<void()> handler) { onWindowGone_ = std::move(handler); }

  ScreenArea PrimaryScreen() override;  // the window's current size, at its own origin
  int RefreshRate() override;
  // The window itself; the caption is not given to it.
  std::unique_ptr<Form> CreateForm(const std::string& caption) override;
  std::unique_ptr<Surface> CreatePicture(int width, int height) override;
  void CopyDesktop(Surface& picture, int x, int y, int width, int height) override;  // nothing: there is no snapshot

 private:
  void OnEvent(const XEvent& event);

  Display* display_;
  X11EventLoop& loop_;
  Window window_;
  X11Surface canvas_;
  std::function<void()> onWindowGone_;
};

}  // namespace veloria
