#pragma once

#include <memory>

#include "app/modes.h"
#include "core/random.h"
#include "platform/forms.h"
#include "platform/posix/clock_posix.h"
#include "platform/x11/x11_event_loop.h"
#include "platform/x11/x11_forms.h"
#include "platform/x11/x_connection.h"

namespace veloria {

class BackgroundMusic;
class Files;
class Multimedia;
class PreviewPlatform;
class User;
class Veloria_O;
class Veloria_R;
class Veloria_S;
struct HostServices;
struct SceneServices;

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
  LinuxModes(XConnection& x, User& user, Files& files);
  ~LinuxModes() override;
  void ShowPreview(std::int32_t hostHandle) override;
  void ShowSettingsDialog(Settings& settings) override;
  void LoadHostWindow(Settings& settings, const std::string& modeLetter) override;
  // Delivers events and timer ticks while a window of the program is loaded.
  void RunEventLoop();

 private:
  void ShowScene(const Settings& settings);
  // SIGTERM or SIGINT: the system closes the top window of the program.
  void CloseForTheSystem();

  XConnection& x_;
  User& user_;
  Files& files_;
  LinuxProgram program_;
  X11EventLoop loop_;
  X11Forms forms_;
  PosixClock clock_;
  Randomizer random_;
  std::unique_ptr<Multimedia> multimedia_;
  std::unique_ptr<BackgroundMusic> music_;
  std::unique_ptr<HostServices> hostServices_;
  std::unique_ptr<SceneServices> sceneServices_;
  std::unique_ptr<Veloria_O> host_;
  std::unique_ptr<Veloria_S> scene_;
  std::unique_ptr<PreviewPlatform> previewPlatform_;
  std::unique_ptr<Veloria_R> preview_;
};

}  // namespace veloria
