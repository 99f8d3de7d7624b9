// Veloria_O, the first window of screensaver mode: it covers the screen with a snapshot of the
// desktop, starts the background music, plays the intro and then shows the scene window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/host_music.h"
#include "platform/event_loop.h"

namespace veloria {

class BackgroundMusic;
class Clock;
class Form;
class Forms;
class Randomizer;
class Surface;
class User;
struct Settings;

struct HostServices {
  Forms& forms;
  EventLoop& loop;
  User& user;
  BackgroundMusic& music;
  Randomizer& random;
  Clock& clock;
  std::function<void()> showScene;  // shows the scene window modally
};

class Veloria_O {
 public:
  static constexpr const char* kCaption = "Veloria_Main1";

  // The mode letter is the one of the command line: "S" hid the cursor, so closing shows it again.
  Veloria_O(const Settings& settings, std::string modeLetter, HostServices& services);
  ~Veloria_O();
  Veloria_O(const Veloria_O&) = delete;
  Veloria_O& operator=(const Veloria_O&) = delete;

  // Loads the window: sizes it to the screen, takes the desktop snapshot, shows it, starts the
  // music and arms the one-shot start of the intro.
  void Load();
  // Asks the window to close: the query-close handler stops the music and restores the cursor,
  // then the window is unloaded. Closing again does nothing. The window itself stays until this
  // object goes, so that code still running on it (the intro) draws on a live window.
  void Close();
  bool IsOpen() const { return form_ && !closed_; }
  // The music part of closing alone, for an ending where nothing can be shown any more (the
  // display has gone): the music stops, nothing else is asked of the screen.
  void StopMusic();

  const Timer& Timer1() const { return music_.Timer1(); }
  const Timer& Timer2() const { return music_.Timer2(); }
  const Timer& Timer3() const { return *timer3_; }

 private:
  void Timer3Tick();
  void QueryUnload();

  const std::string modeLetter_;
  HostServices& services_;
  HostMusic music_;
  std::unique_ptr<Form> form_;               // its client area is the picture box Display
  std::unique_ptr<Surface> master_[2];       // Master(0) stays black, Master(1) holds the snapshot
  std::unique_ptr<Timer> timer3_;
  bool closed_ = false;
};

}  // namespace veloria
