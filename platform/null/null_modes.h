// The null platform as a program: every backend headless and in memory, wired to the modes of
// app/ as the Linux and Windows programs wire theirs, with a loop that a test drives.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/modes.h"
#include "app/scene_platform.h"
#include "app/startup.h"
#include "core/image.h"
#include "platform/null/null_clock.h"
#include "platform/null/null_event_loop.h"
#include "platform/null/null_files.h"
#include "platform/null/null_forms.h"
#include "platform/null/null_multimedia.h"
#include "platform/null/null_preview.h"
#include "platform/null/null_profile.h"
#include "platform/null/null_screen.h"
#include "platform/null/null_settings_form.h"
#include "platform/null/null_shell.h"
#include "platform/null/null_user.h"

namespace veloria {

class ScreensaverMode;
class Veloria_R;

// The longest stretch of virtual time that the loop runs for a window before it gives up.
inline constexpr std::uint32_t kNullRunLimitMs = 10 * 60 * 1000;

struct NullPlatform {
  NullPlatform();
  NullPlatform(const NullPlatform&) = delete;
  NullPlatform& operator=(const NullPlatform&) = delete;

  // What the scene's modes take, with the software device drawing into the null forms.
  ScenePlatform Scene();
  // A copy of multimediaSetUp, which multimedia then points to.
  std::unique_ptr<Multimedia> MakeMultimedia();

  NullClock clock;
  NullEventLoop loop{clock};
  NullForms forms;
  NullProgram program;
  NullFiles files;
  NullProfile profile;
  NullUser user;
  NullScreen screen;
  NullShell shell;
  NullSettingsForm settingsForm;
  NullPreviewPlatform preview;
  // Every multimedia object a mode makes starts as a copy of this one (a test scripts it here);
  // multimedia is the last one made, owned by its mode.
  NullMultimedia multimediaSetUp;
  NullMultimedia* multimedia = nullptr;
  Image glowSprite;  // the program's own glow sprite
};

class NullModes final : public Modes {
 public:
  explicit NullModes(NullPlatform& platform);
  ~NullModes() override;

  // Start-up as a program's entry point does it: Main with the argument text, then the loop while
  // a window is loaded. The settings record must outlive the modes.
  AfterMain Run(std::string_view commandLine, Settings& settings);

  void ShowPreview(std::int32_t hostHandle) override;
  // Modal: the loop runs until the form has closed.
  void ShowSettingsDialog(Settings& settings) override;
  void LoadHostWindow(Settings& settings, const std::string& modeLetter) override;
  // Delivers events and ticks until the program has ended or nothing is left to happen.
  void RunEventLoop();

 private:
  NullPlatform& p_;
  std::unique_ptr<ScreensaverMode> screensaver_;
  std::unique_ptr<Veloria_R> preview_;
};

}  // namespace veloria
