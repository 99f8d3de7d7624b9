/*
 * Passes command strings to the multimedia layer and keeps the last reply, error description and
 * result text. QueryMci and PlayMciRange go through SendMci, which records the code in LastResult;
 * SendWithoutReply and SendInto leave LastResult to their callers.
 */
#include "music/mci_channel.h"

#include <optional>

#include "core/last_result.h"
#include "platform/multimedia.h"

namespace veloria {

std::int32_t MciChannel::SendMci(const std::string& command, std::string& text) {
  if (command.empty()) {
    text = kMciNoCommandText;
    return kMciNoCommand;
  }
  const std::int32_t code = SendInto(command, mciReply_, kMciReplyCapacity);
  LastResult = code;
  if (code == 0) {
    text = mciReply_;
    return 0;
  }
  const std::optional<std::string> description =
      multimedia_.MciErrorString(static_cast<std::uint32_t>(code), kMciErrorTextCapacity);
  // Without a description mciErrorText_ keeps its earlier content, and only the caller's text gets
  // the fixed message.
  if (description) {
    mciErrorText_ = *description;
    text = mciErrorText_;
  } else {
    text = kMciNoErrorText;
  }
  return code;
}

std::string MciChannel::QueryMci(const std::string& command) {
  const std::int32_t code = SendMci(command, mciLastText_);
  // Matters for an empty command: SendMci leaves LastResult alone then, and this sets it to -1.
  LastResult = code;
  if (code != 0) return "Error:" + std::to_string(code);
  return mciLastText_;
}

std::int32_t MciChannel::PlayMciRange(const std::string& device, const std::string& from,
                                      const std::string& to) {
  // Device "cdaudio" with from "3" and an empty to gives "play cdaudio from 3".
  std::string command = "play " + device;
  if (!from.empty()) command += " from " + from;
  if (!to.empty()) command += " to " + to;
  return SendMci(command, mciLastText_);
}

std::int32_t MciChannel::SendWithoutReply(const std::string& command) {
  return static_cast<std::int32_t>(multimedia_.SendMciString(command, 0).code);
}

std::int32_t MciChannel::SendInto(const std::string& command, std::string& buffer, std::size_t capacity) {
  MciOutcome outcome = multimedia_.SendMciString(command, capacity);
  buffer = std::move(outcome.reply);
  return static_cast<std::int32_t>(outcome.code);
}

}  // namespace veloria
