/*
 * Splits a command string into words, picks the action by the first word and the device by the
 * second, and hands the remaining words to that device. Open devices live in one map under their
 * lower-case name: "open" adds an entry, "close" erases it, and the other verbs need it to be
 * there. Syntax is checked here, while the values, such as a position, are left to the device.
 */
#include "platform/gst/mci_interpreter.h"

#include "platform/gst/mci_errors.h"
#include "platform/gst/mci_words.h"

namespace veloria::gst {

std::uint32_t MciInterpreter::Execute(const std::string& command, std::string& reply) {
  reply.clear();
  const std::optional<std::vector<std::string>> parsed = SplitMciWords(command);
  if (!parsed) return kMciNoClosingQuote;
  const std::vector<std::string>& words = *parsed;
  if (words.empty()) return kMciMissingCommandString;
  const std::string& verb = words[0];
  // A lone word never reaches the verb check below, so "stop" alone is an unrecognized command,
  // not a missing device.
  if (words.size() < 2) return SameWord(verb, "open") ? kMciMissingParameter : kMciUnrecognizedCommand;
  if (SameWord(verb, "open")) return OpenDevice(words);

  const auto device = devices_.find(LowerWord(words[1]));
  const bool known = SameWord(verb, "close") || SameWord(verb, "play") || SameWord(verb, "stop") ||
                     SameWord(verb, "status") || SameWord(verb, "set");
  // The verb is judged before the device, so a wrong verb on a name that is not open reports the
  // verb.
  if (!known) return kMciUnrecognizedCommand;
  if (device == devices_.end()) return kMciInvalidDeviceName;
  const std::vector<std::string> rest(words.begin() + 2, words.end());

  if (SameWord(verb, "close")) {
    if (!rest.empty()) return kMciUnrecognizedKeyword;
    // Erasing the entry destroys the device, and its destructor ends what still plays.
    devices_.erase(device);
    return kMciOk;
  }
  if (SameWord(verb, "stop")) return rest.empty() ? device->second->Stop() : kMciUnrecognizedKeyword;
  if (SameWord(verb, "status")) return rest.empty() ? kMciMissingParameter : device->second->Status(rest, reply);
  if (SameWord(verb, "set")) return device->second->Set(rest);
  // play
  if (rest.empty()) return device->second->Play(std::nullopt);
  if (SameWord(rest[0], "to")) return kMciUnsupportedFunction;
  if (!SameWord(rest[0], "from")) return kMciUnrecognizedKeyword;
  if (rest.size() < 2) return kMciMissingParameter;
  // In "play bgm from 0 to 500" rest is from, 0, to, 500, so rest[2] decides the code.
  if (rest.size() > 2) return SameWord(rest[2], "to") ? kMciUnsupportedFunction : kMciUnrecognizedKeyword;
  return device->second->Play(rest[1]);
}

std::uint32_t MciInterpreter::OpenDevice(const std::vector<std::string>& words) {
  const std::string& element = words[1];
  std::string type, alias;
  // Keywords and values come in pairs from the third word on; of a repeated keyword the last value
  // counts.
  for (std::size_t i = 2; i < words.size(); i += 2) {
    const bool isType = SameWord(words[i], "type");
    if (!isType && !SameWord(words[i], "alias")) return kMciUnrecognizedKeyword;
    if (i + 1 >= words.size()) return kMciMissingParameter;
    (isType ? type : alias) = words[i + 1];
  }
  const std::string name = LowerWord(alias.empty() ? element : alias);
  // Checked before a maker runs, so a name already taken opens no file or drive.
  if (devices_.count(name)) return alias.empty() ? kMciDeviceOpen : kMciDuplicateAlias;

  // Stays the answer when neither maker fits the element and type.
  std::uint32_t code = kMciInvalidDeviceName;
  std::unique_ptr<MciDevice> device;
  if (SameWord(element, "cdaudio") && (type.empty() || SameWord(type, "cdaudio")))
    device = makers_.cdAudio(code);
  else if (SameWord(type, "mpegvideo"))
    device = makers_.mpegVideo(element, code);
  if (!device) return code;
  devices_.emplace(name, std::move(device));
  return kMciOk;
}

}  // namespace veloria::gst
