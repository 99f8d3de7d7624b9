// The host window's platform in tests: the null platform's forms, pictures and clock, the fake
// event loop, and music that records what is asked of it.
#pragma once

#include <string>
#include <vector>

#include "music/background_music.h"
#include "platform/null/null_clock.h"
#include "platform/null/null_forms.h"
#include "tests/fakes/fake_event_loop.h"

namespace veloria::testing {

class RecordingMusic final : public BackgroundMusic {
 public:
  std::vector<std::string> calls;
  int keepPollingFor = 0;  // PollCd keeps the polling on this many times

  void OpenCd() override { calls.push_back("OpenCd"); }
  void PollCd() override {
    calls.push_back("PollCd");
    --keepPollingFor;
  }
  void StopCd() override { calls.push_back("StopCd"); }
  bool CdKeepPolling() const override { return keepPollingFor > 0; }
  void PlayMp3() override { calls.push_back("PlayMp3"); }
  void RepeatMp3() override { calls.push_back("RepeatMp3"); }
  void StopMp3() override { calls.push_back("StopMp3"); }
  void PlayWav() override { calls.push_back("PlayWav"); }
  void StopWav() override { calls.push_back("StopWav"); }
};

}  // namespace veloria::testing
