// Hack mode: the light scene as a screensaver daemon's hack. The scene window draws into the
// platform's one form (a window of the daemon's) with the music of the settings; there is no host
// window, intro, cursor change or single-instance test. The window going away or a request to end
// runs the scene's teardown (music stopped, sprite file removed, program ended); a lost display
// connection removes the sprite file and stops the music, asking nothing more of the display.
#pragma once

#include <functional>
#include <memory>

#include "app/scene_platform.h"
#include "core/random.h"

namespace veloria {

class HostMusic;
class Profile;
class VeloriaBgm;
class Veloria_S;
struct SceneServices;
struct Settings;

// The hack's own options: lights 1 to 15 draw that many lights instead of the settings file's
// number (0: the file's); showFrameRate draws the frames per second in a corner.
struct HackOptions {
  int lights = 0;
  bool showFrameRate = false;
};

// The multimedia is made as the mode starts. Each On... takes the handler that the platform runs
// when that end comes.
struct HackPlatform : ScenePlatform {
  Profile& profile;  // the settings file
  std::function<void(std::function<void()>)> onWindowGone, onEndRequest, onConnectionLost;
};

class HackMode {
 public:
  HackMode(HackPlatform platform, HackOptions options);
  ~HackMode();
  HackMode(const HackMode&) = delete;
  HackMode& operator=(const HackMode&) = delete;

  // Reads the settings into the record, which must outlive the mode, and runs the scene until it
  // has closed. Returns only where the program's ending returns (a test's). Once only.
  void Run(Settings& settings);

 private:
  HackPlatform platform_;
  HackOptions options_;
  Randomizer random_;
  std::unique_ptr<Multimedia> multimedia_;
  std::unique_ptr<VeloriaBgm> bgm_;
  std::unique_ptr<HostMusic> music_;
  std::unique_ptr<SceneServices> services_;
  std::unique_ptr<Veloria_S> scene_;
};

}  // namespace veloria
