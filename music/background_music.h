// The background-music procedures as the host window calls them. None takes arguments or gives a
// result; each reads what it needs (BgmFile, BgmRepeat) from the settings record itself.
#pragma once

namespace veloria {

class BackgroundMusic {
 public:
  virtual ~BackgroundMusic() = default;
  virtual void OpenCd() = 0;
  virtual void PollCd() = 0;  // sets CdKeepPolling
  virtual void StopCd() = 0;
  virtual bool CdKeepPolling() const = 0;
  virtual void PlayMp3() = 0;
  virtual void RepeatMp3() = 0;
  virtual void StopMp3() = 0;
  virtual void PlayWav() = 0;
  virtual void StopWav() = 0;
};

}  // namespace veloria
