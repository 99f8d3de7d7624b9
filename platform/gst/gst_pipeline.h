// One GStreamer pipeline, driven by a thread of its own so that the caller never waits for the
// sound system (a sound server that hangs blocks state changes inside the audio sink). Requests
// are queued and carried out in order on that thread; what the pipeline has done (failed, where it
// plays) is kept there for the caller to read at once.
#pragma once

#include <gst/gst.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/gst/pcm_source.h"

namespace veloria::gst {

// Makes the element that sound goes to (one per pipeline).
using AudioSinkFactory = std::function<GstElement*()>;

class Pipeline {
 public:
  // Takes the reference. An error posted inside sink once the pipeline plays (the sound
  // output went away) makes its thread bring the pipeline up again at the position it had, every
  // half second until the output first found is back; any other error makes the pipeline failed.
  // The position is the source's (what it has given out), so that nothing asks the sink, which
  // may be stuck with a sound server that went away. The elements are made on the pipeline's
  // thread too (loading a plugin takes its time): build adds them to the pipeline and links them,
  // and gives the source and the sink, or nothing, which makes the pipeline failed.
  using Builder = std::function<std::optional<std::pair<GstElement*, GstElement*>>(GstBin* pipeline)>;
  explicit Pipeline(Builder build);
  ~Pipeline();  // the pipeline's thread takes it down; nothing waits for that but the builder
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // A request; returns at once. With from, a flushing seek there first.
  void Play(std::optional<GstClockTime> from);

  // The stream failed (a medium that cannot be read, a file that cannot be decoded) since the
  // latest Play; a Play starts the pipeline anew.
  bool Failed() const;
  // The stream time heard, as the pipeline last reported it; the position of the latest seek
  // until the pipeline reports the seek done.
  std::optional<GstClockTime> Position() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

// The feed played into a sink that the factory makes, converted and resampled as it needs.
std::unique_ptr<Pipeline> MakePcmPipeline(const PcmFormat& format, std::shared_ptr<PcmFeed> feed,
                                          const AudioSinkFactory& sink);

}  // namespace veloria::gst
