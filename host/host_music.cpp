/*
 * Turns the BgmKind setting into calls on the music object, with one timer that restarts an MP3
 * and another that polls the CD. Start switches on the timer its kind needs, the ticks run from
 * the event loop, and Stop reads the settings again to decide which sound file player to end.
 */
#include "host/host_music.h"

#include "music/background_music.h"
#include "settings/settings.h"

namespace veloria {
namespace {

constexpr int kMp3RepeatMs = 1000;
constexpr int kCdPollMs = 200;

}  // namespace

std::string SoundFileType(std::string_view BgmFile) {
  // A name of three characters or fewer is taken whole, which keeps the subtraction from wrapping
  // below zero.
  std::string type(BgmFile.size() > 3 ? BgmFile.substr(BgmFile.size() - 3) : BgmFile);
  for (char& c : type)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return type;
}

HostMusic::HostMusic(const Settings& settings, BackgroundMusic& music, EventLoop& loop)
    : settings_(settings), music_(music) {
  timer1_ = loop.CreateTimer(kMp3RepeatMs, [this] { Timer1Tick(); });
  timer2_ = loop.CreateTimer(kCdPollMs, [this] { Timer2Tick(); });
}

HostMusic::~HostMusic() = default;

void HostMusic::Start() {
  switch (settings_.BgmKind) {
    case 1:
      music_.OpenCd();
      timer2_->SetEnabled(true);
      break;
    case 2: {
      const std::string type = SoundFileType(settings_.BgmFile);
      if (type == "WAV") music_.PlayWav();
      if (type == "MP3") {
        music_.PlayMp3();
        timer1_->SetEnabled(true);
      }
      break;
    }
    default:
      break;
  }
}

void HostMusic::Timer1Tick() { music_.RepeatMp3(); }

void HostMusic::Timer2Tick() {
  music_.PollCd();
  // The poll's own result decides whether there is another tick, so PollCd has to run first.
  timer2_->SetEnabled(music_.CdKeepPolling());
}

void HostMusic::Stop() {
  // The running timer marks a CD in use; once a poll has ended the polling, StopCd is not called.
  if (timer2_->Enabled()) {
    timer2_->SetEnabled(false);
    music_.StopCd();
  }
  if (settings_.BgmKind == 2) {
    const std::string type = SoundFileType(settings_.BgmFile);
    if (type == "WAV") music_.StopWav();
    if (type == "MP3") {
      timer1_->SetEnabled(false);
      music_.StopMp3();
    }
  }
}

}  // namespace veloria
