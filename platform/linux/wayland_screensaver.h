// Screensaver mode on a Wayland compositor: the forms, the event loop and the end of the program
// of platform/wayland wired to the screensaver's windows. The scene draws with GL through
// wayland-egl where DrawsWithGlOnWayland says so (asked on a thread while the intro plays), else
// with the software device into the scene form's shared-memory frames.
#pragma once

#include <future>
#include <memory>
#include <string>

#include "platform/d3d8.h"
#include "platform/forms.h"
#include "platform/posix/clock_posix.h"
#include "platform/wayland/wayland_event_loop.h"
#include "platform/wayland/wayland_forms.h"

namespace veloria {

class Files;
class ScreensaverMode;
class User;
class WaylandConnection;
struct Settings;

// Ending at once on Wayland: what was asked of the compositor is sent, then the process ends
// without running any closing handler.
class WaylandProgram final : public Program {
 public:
  explicit WaylandProgram(WaylandConnection& connection) : connection_(connection) {}
  [[noreturn]] void EndNow() override;

 private:
  WaylandConnection& connection_;
};

class WaylandScreensaver {
 public:
  WaylandScreensaver(WaylandConnection& connection, User& user, Files& files);
  ~WaylandScreensaver();
  void LoadHostWindow(Settings& settings, const std::string& modeLetter);
  // Delivers events and timer ticks until the program ends.
  [[noreturn]] void RunEventLoop();

 private:
  std::shared_ptr<d3d::DirectX8> SceneDirectX(WaylandForm& form);

  WaylandConnection& connection_;
  User& user_;
  Files& files_;
  WaylandProgram program_;
  WaylandEventLoop loop_;
  WaylandForms forms_;
  PosixClock clock_;
  std::future<bool> drawsWithGl_;  // DrawsWithGlOnWayland, asked when the host window loads
  std::unique_ptr<ScreensaverMode> screensaver_;
};

}  // namespace veloria
