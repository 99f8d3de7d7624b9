// The background music as the host window starts and stops it: the music that BgmKind chooses,
// the MP3 repeat timer (Timer1, 1000 ms) and the audio CD poll timer (Timer2, 200 ms). Hack mode
// on Linux, which has no host window, plays the music through it as well.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/event_loop.h"

namespace veloria {

class BackgroundMusic;
struct Settings;

// The last three characters of the sound file's name, upper-cased: "WAV" and "MP3" play.
std::string SoundFileType(std::string_view BgmFile);

class HostMusic {
 public:
  HostMusic(const Settings& settings, BackgroundMusic& music, EventLoop& loop);
  ~HostMusic();
  HostMusic(const HostMusic&) = delete;
  HostMusic& operator=(const HostMusic&) = delete;

  // Kind 1: the CD opened and polled; kind 2: the WAV played, or the MP3 played and repeated.
  void Start();
  // The polling CD stopped, the sound file of kind 2 stopped, its repeat timer off.
  void Stop();

  const Timer& Timer1() const { return *timer1_; }
  const Timer& Timer2() const { return *timer2_; }

 private:
  void Timer1Tick();
  void Timer2Tick();

  const Settings& settings_;
  BackgroundMusic& music_;
  std::unique_ptr<Timer> timer1_, timer2_;
};

}  // namespace veloria
