// The MCI command strings the music sends, on devices of this layer: "open", "set", "status",
// "play" (with or without "from"), "stop" and "close", for "cdaudio" and for files of the type
// "MPEGVideo" opened under an alias. Device names and keywords are matched without regard to case.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/gst/mci_device.h"

namespace veloria::gst {

struct MciDeviceMakers {
  std::function<std::unique_ptr<MciDevice>(std::uint32_t& code)> cdAudio;
  std::function<std::unique_ptr<MciDevice>(const std::string& path, std::uint32_t& code)> mpegVideo;
};

class MciInterpreter {
 public:
  explicit MciInterpreter(MciDeviceMakers makers) : makers_(std::move(makers)) {}

  // 0 and the reply (empty for commands without one), or an MCI error code.
  std::uint32_t Execute(const std::string& command, std::string& reply);

 private:
  std::uint32_t OpenDevice(const std::vector<std::string>& words);

  MciDeviceMakers makers_;
  std::map<std::string, std::unique_ptr<MciDevice>> devices_;  // by lower-case name
};

}  // namespace veloria::gst
