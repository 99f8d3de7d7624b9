// The music module: the audio CD and the sound files (MP3 through MCI under the alias "MP3Play",
// WAV through the simple sound player), driven by the host window.
#pragma once

#include <cstddef>
#include <string>

#include "music/background_music.h"
#include "music/mci_channel.h"

namespace veloria {

struct Settings;

inline constexpr std::size_t kCdModeTextCapacity = 256;
inline constexpr std::size_t kMp3ModeTextCapacity = 30;

class VeloriaBgm final : public BackgroundMusic {
 public:
  VeloriaBgm(Settings& settings, Multimedia& multimedia);

  void OpenCd() override;
  void PollCd() override;
  void StopCd() override;
  bool CdKeepPolling() const override { return cdKeepPolling_; }

  void PlayMp3() override;
  bool IsMp3Playing();
  void RepeatMp3() override;
  void StopMp3() override;

  void PlayWav() override;
  void StopWav() override;

  MciChannel& Channel() { return channel_; }

 private:
  // False when the poll has to end: an error answer or a track that is no number.
  bool PollCdOnce();

  Settings& settings_;
  Multimedia& multimedia_;
  MciChannel channel_;
  bool cdKeepPolling_ = false;
  std::string cdModeText_;
  std::string mp3ModeText_;
};

// The MCI open command of a sound file under the alias "MP3Play"; empty when the path holds a
// double quote, which would end the quoted name early and let the rest of the path act as
// further keywords of the command.
std::string Mp3OpenCommand(const std::string& path);

}  // namespace veloria
