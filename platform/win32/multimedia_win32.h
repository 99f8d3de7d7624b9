#pragma once

#include "platform/multimedia.h"

namespace veloria {

// mciSendStringA, mciGetErrorStringA, waveOutGetNumDevs and PlaySoundA, texts in the ANSI code page.
class Win32Multimedia final : public Multimedia {
 public:
  MciOutcome SendMciString(const std::string& command, std::size_t replyCapacity) override;
  std::optional<std::string> MciErrorString(std::uint32_t code, std::size_t capacity) override;
  std::uint32_t WaveOutDeviceCount() override;
  bool PlaySoundFile(const std::optional<std::string>& name, std::uint32_t flags) override;
};

}  // namespace veloria
