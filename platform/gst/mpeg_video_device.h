// The device type "MPEGVideo": one sound file on a playbin. Positions are in milliseconds.
#pragma once

#include <memory>
#include <string>

#include "platform/gst/gst_pipeline.h"
#include "platform/gst/mci_device.h"

namespace veloria::gst {

class MpegVideoDevice final : public MciDevice {
 public:
  // Opens the file and makes it ready to play; nothing with code set when it cannot be played.
  // Nothing here waits for the sound system: requests go to the pipeline's own thread.
  static std::unique_ptr<MpegVideoDevice> Open(const std::string& path, AudioSinkFactory sink, std::uint32_t& code);

  std::uint32_t Play(const std::optional<std::string>& from) override;
  std::uint32_t Stop() override;
  std::uint32_t Status(const std::vector<std::string>& item, std::string& reply) override;
  std::uint32_t Set(const std::vector<std::string>& words) override;

 private:
  explicit MpegVideoDevice(std::unique_ptr<Pipeline> pipeline) : pipeline_(std::move(pipeline)) {}
  bool Playing();

  // Positions beyond a day are out of range (and never overflow the stream time).
  static constexpr long kLongestMilliseconds = 24L * 3600 * 1000;

  std::unique_ptr<Pipeline> pipeline_;
  bool playing_ = false;
  bool atEnd_ = false;
};

// True when the path names a regular file that can be read.
bool ReadableFile(const std::string& path);

}  // namespace veloria::gst
