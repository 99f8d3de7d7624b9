// The device "cdaudio": the disc's table of contents from libcdio, the sound from cdiocddasrc
// playing the whole disc as one stream.
#pragma once

#include <memory>
#include <string>

#include "platform/gst/cd_toc.h"
#include "platform/gst/gst_pipeline.h"
#include "platform/gst/mci_device.h"

namespace veloria::gst {

class CdAudioDevice final : public MciDevice {
 public:
  // The drive (or with image, a BIN/CUE image); nothing with code set when it cannot be opened.
  static std::unique_ptr<CdAudioDevice> Open(const std::string& source, bool image, AudioSinkFactory sink,
                                             std::uint32_t& code);

  std::uint32_t Play(const std::optional<std::string>& from) override;
  std::uint32_t Stop() override;
  std::uint32_t Status(const std::vector<std::string>& item, std::string& reply) override;
  std::uint32_t Set(const std::vector<std::string>& words) override;

 private:
  CdAudioDevice(std::string source, CdToc toc, std::unique_ptr<Pipeline> pipeline);
  bool Playing();
  long CurrentSector();

  std::string source_;
  CdToc toc_;
  std::unique_ptr<Pipeline> pipeline_;
  CdTimeFormat format_ = CdTimeFormat::Msf;
  bool playing_ = false;
};

}  // namespace veloria::gst
