// One GStreamer pipeline, driven by a thread of its own so that the caller never waits for the
// sound system (a sound server that hangs blocks state changes inside the audio sink). Requests
// are queued and carried out in order on that thread; what the pipeline has done (failed, where it
// plays) is kept there for the caller to read at once.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/gst/audio_output.h"
#include "platform/gst/pcm_source.h"

namespace veloria::gst {

// How long taking a player down waits for its last sound (a fade) to be heard: a sound server that
// hangs gets no longer.
constexpr std::chrono::milliseconds kLongestEnd{200};

// Makes the element that sound goes to (one per pipeline).
using AudioSinkFactory = std::function<GstElement*()>;

// Where a pipeline's sound goes.
struct AudioOutputs {
  // Called once, while the pipeline is built; empty: the desktop's output (audio_output), which
  // the pipeline's thread opens and opens anew when it fails.
  AudioSinkFactory sink;
  OutputWatcher watch;  // told of every desktop output tried
};

class Pipeline {
 public:
  // An error posted inside the sink once the pipeline plays (the sound output went away) makes its
  // thread bring the pipeline up again at the position it had, after half a second, on the first
  // desktop output that opens then; while that is not the one first found, the thread looks for
  // that one again after one, then every one and a half seconds, quietly. Any other error makes the
  // pipeline failed. The position is the source's (what it has given out), so that nothing asks the
  // sink, which may be stuck with a sound server that went away. build adds the elements before the
  // output to the pipeline and links them (on the pipeline's thread: loading a plugin takes its
  // time), and gives the source and the element the output follows, or nothing, which makes the
  // pipeline failed.
  using Builder = std::function<std::optional<std::pair<GstElement*, GstElement*>>(GstBin* pipeline)>;
  Pipeline(Builder build, AudioOutputs outputs);
  ~Pipeline();  // the pipeline's thread takes it down; nothing waits for that but the builder
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // A request; returns at once. With from, a flushing seek there first.
  void Play(std::optional<GstClockTime> from);
  // Waits until the output has played the stream to its end (the feed ended it), at most the limit.
  void AwaitEnd(std::chrono::milliseconds limit);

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

// The feed played into the outputs, converted and resampled as they need.
std::unique_ptr<Pipeline> MakePcmPipeline(const PcmFormat& format, std::shared_ptr<PcmFeed> feed,
                                          const AudioOutputs& outputs);

}  // namespace veloria::gst
