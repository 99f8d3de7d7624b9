// Screensaver mode's windows wired together, the same on every platform: the host window, the
// scene window that it shows once the intro has played, and the system closing the program.
#pragma once

#include <memory>
#include <string>

#include "app/scene_platform.h"
#include "core/random.h"

namespace veloria {

class BackgroundMusic;
class User;
class Veloria_O;
class Veloria_S;
struct HostServices;
struct SceneServices;
struct Settings;

// The multimedia is made when the host window loads.
struct ScreensaverPlatform : ScenePlatform {
  User& user;  // the cursor that mode "S" hid
};

class ScreensaverMode {
 public:
  explicit ScreensaverMode(ScreensaverPlatform platform);
  ~ScreensaverMode();
  ScreensaverMode(const ScreensaverMode&) = delete;
  ScreensaverMode& operator=(const ScreensaverMode&) = delete;

  // Loads the host window; the settings record must outlive the mode.
  void LoadHostWindow(Settings& settings, const std::string& modeLetter);
  // The system closes the program's top window (SIGTERM on Linux, WM_CLOSE on Windows): the
  // scene's teardown once the scene runs, else the host window's closing; then the program ends.
  void CloseForTheSystem();
  // The display has gone: the sprite file is deleted and the music stopped, nothing else is
  // released (it would ask the lost display); the caller then ends the process.
  void EndWithoutDisplay();

 private:
  void ShowScene(const Settings& settings);

  ScreensaverPlatform platform_;
  Randomizer random_;
  std::unique_ptr<Multimedia> multimedia_;
  std::unique_ptr<BackgroundMusic> music_;
  std::unique_ptr<HostServices> hostServices_;
  std::unique_ptr<SceneServices> sceneServices_;
  std::unique_ptr<Veloria_O> host_;
  std::unique_ptr<Veloria_S> scene_;
};

}  // namespace veloria
