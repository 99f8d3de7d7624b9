// The multimedia services the music reaches: MCI command strings (mciSendStringA,
// mciGetErrorStringA), the wave-output device count (waveOutGetNumDevs) and the simple sound
// player (PlaySoundA). Texts are UTF-8; a backend converts where its platform wants another code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace veloria {

// Flags of PlaySound.
inline constexpr std::uint32_t kSndAsync = 0x1;
inline constexpr std::uint32_t kSndLoop = 0x8;

struct MciOutcome {
  std::uint32_t code = 0;  // 0 on success, otherwise an MCI error code
  std::string reply;       // what the reply buffer holds afterwards, up to its first NUL
};

class Multimedia {
 public:
  virtual ~Multimedia() = default;

  // Sends one command string synchronously, without a callback window. The reply, NUL included,
  // must fit replyCapacity characters; a capacity of 0 means that no reply buffer is passed.
  virtual MciOutcome SendMciString(const std::string& command, std::size_t replyCapacity) = 0;

  // The platform's description of an MCI error code, at most capacity - 1 characters; nothing
  // when it has none.
  virtual std::optional<std::string> MciErrorString(std::uint32_t code, std::size_t capacity) = 0;

  // The number of wave output devices; 0 when there is none.
  virtual std::uint32_t WaveOutDeviceCount() = 0;

  // Plays the named sound file (flags kSndAsync, kSndLoop), or with no name stops what this
  // process started through it. True on success.
  virtual bool PlaySoundFile(const std::optional<std::string>& name, std::uint32_t flags) = 0;
};

}  // namespace veloria
