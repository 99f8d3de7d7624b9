#pragma once

#include <memory>

#include "app/modes.h"
#include "platform/forms.h"
#include "platform/posix/clock_posix.h"
#include "platform/x11/x11_event_loop.h"
#include "platform/x11/x11_forms.h"
#include "platform/x11/x_connection.h"

namespace veloria {

class Files;
class GlPreparation;
class PreviewPlatform;
class ScreensaverMode;
class User;
class Veloria_R;
class WaylandConnection;
class WaylandScreensaver;

// Ending at once on Linux: what was asked of the X server is sent, then the process ends without
// running any closing handler.
class LinuxProgram final : public Program {
 public:
  explicit LinuxProgram(XConnection& x) : x_(x) {}
  [[noreturn]] void EndNow() override;

 private:
  XConnection& x_;
};

// The modes' windows on Linux.
class LinuxModes final : public Modes {
 public:
  // wayland: the compositor that shows the screensaver; null to show it on X.
  LinuxModes(XConnection& x, WaylandConnection* wayland, User& user, Files& files);
  ~LinuxModes() override;
  void ShowPreview(std::int32_t hostHandle) override;
  void ShowSettingsDialog(Settings& settings) override;
  void LoadHostWindow(Settings& settings, const std::string& modeLetter) override;
  // Delivers events and timer ticks while a window of the program is loaded.
  void RunEventLoop();

 private:
  XConnection& x_;
  WaylandConnection* wayland_;
  User& user_;
  Files& files_;
  LinuxProgram program_;
  X11EventLoop loop_;
  X11Forms forms_;
  PosixClock clock_;
  std::unique_ptr<GlPreparation> glPreparation_;  // outlives the scene's GL objects
  std::unique_ptr<ScreensaverMode> screensaver_;
  std::unique_ptr<PreviewPlatform> previewPlatform_;
  std::unique_ptr<Veloria_R> preview_;
  std::unique_ptr<WaylandScreensaver> waylandScreensaver_;
};

}  // namespace veloria
