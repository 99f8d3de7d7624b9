// The null platform's multimedia: silent. It answers MCI as a machine without a CD drive or any
// other device does (every command fails with "invalid device name") and has no wave output,
// unless a test scripts answers and devices; every call is kept.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/multimedia.h"

namespace veloria {

class NullMultimedia final : public Multimedia {
 public:
  struct Sent {
    std::string command;
    std::size_t capacity;
    bool operator==(const Sent&) const = default;
  };
  struct SoundCall {
    std::optional<std::string> name;
    std::uint32_t flags;
    bool operator==(const SoundCall&) const = default;
  };

  std::map<std::string, MciOutcome> answers;  // by command; others fail with unknownCode
  std::uint32_t unknownCode = 263;
  std::map<std::uint32_t, std::string> errorTexts;
  std::uint32_t waveDevices = 0;
  bool playSoundResult = false;

  std::vector<Sent> sent;
  std::vector<std::uint32_t> errorTextRequests;
  std::vector<SoundCall> sounds;

  MciOutcome SendMciString(const std::string& command, std::size_t replyCapacity) override {
    sent.push_back({command, replyCapacity});
    const auto answer = answers.find(command);
    if (answer == answers.end()) return {unknownCode, ""};
    MciOutcome outcome = answer->second;
    if (replyCapacity == 0) outcome.reply.clear();
    return outcome;
  }

  std::optional<std::string> MciErrorString(std::uint32_t code, std::size_t capacity) override {
    errorTextRequests.push_back(code);
    const auto text = errorTexts.find(code);
    if (text == errorTexts.end()) return std::nullopt;
    return text->second.substr(0, capacity - 1);
  }

  std::uint32_t WaveOutDeviceCount() override { return waveDevices; }

  bool PlaySoundFile(const std::optional<std::string>& name, std::uint32_t flags) override {
    sounds.push_back({name, flags});
    return playSoundResult;
  }

  std::vector<std::string> Commands() const {
    std::vector<std::string> commands;
    for (const Sent& s : sent) commands.push_back(s.command);
    return commands;
  }
};

}  // namespace veloria
