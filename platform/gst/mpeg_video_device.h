// The device type "MPEGVideo": one sound file, decoded into memory and played through a stream
// that runs from the first play on (sound_feed), so that a play from a position, after a stop or at
// the end, begins at that sample. Positions are in milliseconds.
#pragma once

#include <memory>
#include <string>

#include "platform/gst/gst_pipeline.h"
#include "platform/gst/mci_device.h"
#include "platform/gst/sound_feed.h"

namespace veloria::gst {

class MpegVideoDevice final : public MciDevice {
 public:
  // Opens the file and makes it ready to play; nothing with code set when it cannot be played.
  // Nothing here waits for the sound system: requests go to the pipeline's own thread.
  static std::unique_ptr<MpegVideoDevice> Open(const std::string& path, const AudioOutputs& outputs,
                                               std::uint32_t& code);
  ~MpegVideoDevice() override;  // what plays fades out first

  std::uint32_t Play(const std::optional<std::string>& from) override;
  std::uint32_t Stop() override;
  std::uint32_t Status(const std::vector<std::string>& item, std::string& reply) override;
  std::uint32_t Set(const std::vector<std::string>& words) override;

 private:
  MpegVideoDevice(std::shared_ptr<SoundFeed> feed, std::unique_ptr<Pipeline> pipeline)
      : feed_(std::move(feed)), pipeline_(std::move(pipeline)) {}
  bool Playing();
  void PlayFrom(std::uint64_t frame);

  // Positions beyond a day are out of range (and never overflow the stream time).
  static constexpr long kLongestMilliseconds = 24L * 3600 * 1000;

  std::shared_ptr<SoundFeed> feed_;
  std::unique_ptr<Pipeline> pipeline_;
  bool started_ = false;  // the stream runs
  bool playing_ = false;
  bool atEnd_ = false;
  std::uint64_t resumeAt_ = 0;  // where a play without a position goes on
};

// True when the path names a regular file that can be read.
bool ReadableFile(const std::string& path);

}  // namespace veloria::gst
