// Raw sound that this layer makes itself (a WAV file's samples, a disc's sectors), played through
// an appsrc: the stream's time is its frame count over the rate, and it can be sought in time.
#pragma once

#include <gst/gst.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace veloria::gst {

struct PcmFormat {
  std::string format;  // GStreamer's name of the sample format: "U8", "S16LE", "S24LE", "S32LE"
  int rate = 0;
  int channels = 0;
  int frameBytes = 0;
};

class PcmFeed {
 public:
  virtual ~PcmFeed() = default;
  // Runs on GStreamer's streaming thread. Writes the frames of the stream from frame on into out
  // (room for a whole number of frames): the number of frames written, 0 at the end of the
  // stream, nothing when the medium cannot be read.
  virtual std::optional<std::size_t> Fill(std::uint64_t frame, std::span<std::uint8_t> out) = 0;
  // What plays fades out, and the stream ends after it (the pipeline is being taken down).
  virtual void End() = 0;
};

// The stream's first tenth of a second is silent whatever plays: an audio sink may drop the first
// samples it gets while it starts.
constexpr std::uint64_t kLeadInPerSecond = 10;

// An appsrc that plays the feed in pieces of 10 ms, keeping only a few of them queued; nothing
// when GStreamer does not take the format.
GstElement* MakePcmSource(const PcmFormat& format, std::shared_ptr<PcmFeed> feed);

}  // namespace veloria::gst
