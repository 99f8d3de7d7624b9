#pragma once

#include <memory>

#include "app/modes.h"
#include "core/random.h"
#include "platform/forms.h"
#include "platform/win32/clock_win32.h"
#include "platform/win32/files_win32.h"
#include "platform/win32/win32_event_loop.h"
#include "platform/win32/win32_forms.h"

namespace veloria {

class BackgroundMusic;
class Multimedia;
class PreviewPlatform;
class User;
class Veloria_O;
class Veloria_R;
class Veloria_S;
struct HostServices;
struct SceneServices;

// Ending at once on Windows: the process ends, no window's closing handler runs.
class Win32Program final : public Program {
 public:
  [[noreturn]] void EndNow() override;
};

// The modes' windows on Windows.
class Win32Modes final : public Modes {
 public:
  explicit Win32Modes(User& user);
  ~Win32Modes() override;
  void ShowPreview(std::int32_t hostHandle) override;
  void ShowSettingsDialog(Settings& settings) override;
  void LoadHostWindow(Settings& settings, const std::string& modeLetter) override;
  // The idle message loop: runs while a window of the program is loaded.
  void RunEventLoop();

 private:
  void ShowScene(const Settings& settings);
  // The system closes a window of the program (WM_CLOSE): the top window closes as a key would.
  void CloseForTheSystem();

  User& user_;
  Win32Program program_;
  Win32EventLoop loop_;
  Win32Forms forms_;
  Win32Clock clock_;
  Win32Files files_;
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
