// Full-screen forms on X: override-redirect top-level windows, so that nothing stays above them
// and no window manager moves or frames them, titled with their caption so that the
// single-instance test finds them.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/forms.h"
#include "platform/x11/monitor_choice.h"
#include "platform/x11/screen_hold.h"
#include "platform/x11/x11_event_loop.h"
#include "platform/x11/x11_surface.h"
#include "platform/x11/x_connection.h"

namespace veloria {

// Sets WM_NAME and _NET_WM_NAME (UTF-8) of the window.
void SetWindowTitle(Display* display, Window window, const std::string& title);

class X11Form final : public Form {
 public:
  // hold: where a shown form takes the input and stays on top.
  X11Form(Display* display, X11EventLoop& loop, const std::string& caption, ScreenHold& hold);
  ~X11Form() override;

  WindowId Handle() const override { return window_; }
  void Place(int x, int y, int width, int height) override;
  void Show() override;
  Surface& Canvas() override { return canvas_; }
  void SetBackgroundPicture(const Surface& picture) override;
  void OnKeyOrButtonDown(std::function<void()> handler) override;

 private:
  Display* display_;
  X11EventLoop& loop_;
  ScreenHold& hold_;
  Window window_;
  X11Surface canvas_;
};

class X11Forms final : public Forms {
 public:
  // The forms hold the screen while they are shown (grabs, always on top, the other monitors
  // black).
  X11Forms(XConnection& x, X11EventLoop& loop) : x_(x), loop_(loop) {}
  ScreenArea PrimaryScreen() override;  // the chosen monitor (ChooseMonitors)
  int RefreshRate() override;
  std::unique_ptr<Form> CreateForm(const std::string& caption) override;
  std::unique_ptr<Surface> CreatePicture(int width, int height) override;
  void CopyDesktop(Surface& picture, int x, int y, int width, int height) override;

 private:
  // Asked of the server once, so that every form of the run takes the same monitor.
  const MonitorChoice& Monitors();

  XConnection& x_;
  X11EventLoop& loop_;
  std::optional<MonitorChoice> monitors_;
  std::unique_ptr<ScreenHold> hold_;  // made with the first form
};

}  // namespace veloria
