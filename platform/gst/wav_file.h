// The samples of a PCM WAV file, read from its RIFF chunks by our own code: any sample size, rate
// and channel count, also an odd number of bytes, a missing pad byte, or a data chunk that claims
// more than the file holds (the frames that are there are played). Other kinds of WAV (A-law,
// mu-law, ADPCM, GSM) are left to GStreamer's decoders.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gst/pcm_source.h"

namespace veloria::gst {

struct PcmSound {
  PcmFormat format;
  std::vector<std::uint8_t> frames;  // a whole number of frames

  std::size_t FrameCount() const { return frames.size() / static_cast<std::size_t>(format.frameBytes); }
};

enum class WavKind { NotWav, Pcm, Coded };

struct WavFile {
  WavKind kind = WavKind::NotWav;
  PcmSound pcm;  // for kind Pcm
};

WavFile ReadWav(std::span<const std::uint8_t> file);

}  // namespace veloria::gst
