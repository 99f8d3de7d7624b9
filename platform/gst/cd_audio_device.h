// The device "cdaudio": the disc's table of contents from libcdio, its audio tracks read sector by
// sector with libcdio and played as one stream (data tracks are never read). The stream runs from
// the first play on, silent while stopped: a new position is taken up where the stream is read,
// after 10 ms faded out, so a jump has no click, the first sample of the new place is heard, and a
// start from a stop or from the end of the disc waits for nothing but the sound queued.
#pragma once

#include <memory>
#include <string>

#include "platform/gst/cd_toc.h"
#include "platform/gst/gst_pipeline.h"
#include "platform/gst/mci_device.h"

namespace veloria::gst {

class CdFeed;

class CdAudioDevice final : public MciDevice {
 public:
  // The drive (or with image, a BIN/CUE image); nothing with code set when it cannot be opened.
  static std::unique_ptr<CdAudioDevice> Open(const std::string& source, bool image, const AudioOutputs& outputs,
                                             std::uint32_t& code);
  ~CdAudioDevice() override;  // what plays fades out first

  std::uint32_t Play(const std::optional<std::string>& from) override;
  std::uint32_t Stop() override;
  std::uint32_t Status(const std::vector<std::string>& item, std::string& reply) override;
  std::uint32_t Set(const std::vector<std::string>& words) override;

 private:
  CdAudioDevice(CdToc toc, std::shared_ptr<CdFeed> feed, std::unique_ptr<Pipeline> pipeline);
  bool Playing();
  bool Readable();
  long CurrentSector();

  CdToc toc_;
  std::shared_ptr<CdFeed> feed_;
  std::unique_ptr<Pipeline> pipeline_;
  CdTimeFormat format_ = CdTimeFormat::Msf;
  bool started_ = false;  // the stream runs
  bool playing_ = false;
  bool unreadable_ = false;
};

}  // namespace veloria::gst
