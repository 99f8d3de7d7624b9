#pragma once

#include <memory>

#include "app/modes.h"
#include "platform/forms.h"
#include "platform/win32/clock_win32.h"
#include "platform/win32/files_win32.h"
#include "platform/win32/win32_event_loop.h"
#include "platform/win32/win32_forms.h"

namespace veloria {

class PreviewPlatform;
class ScreensaverMode;
class User;
class Veloria_R;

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
  // The system closes a window of the program (WM_CLOSE): the top window closes as a key would.
  void CloseForTheSystem();

  User& user_;
  Win32Program program_;
  Win32EventLoop loop_;
  Win32Forms forms_;
  Win32Clock clock_;
  Win32Files files_;
  std::unique_ptr<ScreensaverMode> screensaver_;
  std::unique_ptr<PreviewPlatform> previewPlatform_;
  std::unique_ptr<Veloria_R> preview_;
};

}  // namespace veloria
