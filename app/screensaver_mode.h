// Screensaver mode's windows wired together, the same on every platform: the host window, the
// scene window that it shows once the intro has played, and the system closing the program.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/image.h"
#include "core/random.h"
#include "platform/d3d8.h"

namespace veloria {

class BackgroundMusic;
class Clock;
class EventLoop;
class Files;
class Form;
class Forms;
class Multimedia;
class Program;
class User;
class Veloria_O;
class Veloria_S;
struct HostServices;
struct SceneServices;
struct Settings;

struct ScreensaverPlatform {
  Forms& forms;
  EventLoop& loop;
  User& user;
  Files& files;
  Clock& clock;
  Program& program;
  // The multimedia services that the music reaches; made when the host window loads.
  std::function<std::unique_ptr<Multimedia>()> createMultimedia;
  // The DirectX 8 root object for devices that draw into the scene window.
  std::function<std::shared_ptr<d3d::DirectX8>(Form& window)> createDirectX;
  Image glowSprite;  // the picture of the scene's Pic_Light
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
