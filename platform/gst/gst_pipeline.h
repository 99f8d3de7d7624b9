// One GStreamer pipeline, driven by a thread of its own so that the caller never waits for the
// sound system (a sound server that hangs blocks state changes inside the audio sink). Requests
// are queued and carried out in order on that thread; what the pipeline has done (prerolled,
// ended, failed, where it plays) is kept there for the caller to read at once.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace veloria::gst {

// Makes the element that sound goes to (one per pipeline).
using AudioSinkFactory = std::function<GstElement*()>;

class Pipeline {
 public:
  // Takes the reference. An error posted inside sink once the pipeline has prerolled (the sound
  // output went away) makes its thread bring the pipeline up again at the position it had, every
  // half second until the output first found is back; any other error makes the pipeline failed.
  Pipeline(GstElement* pipeline, GstElement* sink);
  ~Pipeline();  // the pipeline's thread takes it down; nothing waits for that
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  GstElement* Get() const;

  // Requests; each returns at once.
  void Preroll();
  void Play(std::optional<GstClockTime> from);  // with from, a flushing seek there first
  void Pause();

  // True once prerolled, false once failed or ended; nothing while neither came within limit.
  std::optional<bool> AwaitPrerolled(std::chrono::milliseconds limit);
  // The stream came to its end since the latest request, and every request is done.
  bool Ended() const;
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

// A pipeline of the elements in order, linked; nothing when one is missing (all are released).
GstElement* LinkedPipeline(std::initializer_list<GstElement*> elements);

}  // namespace veloria::gst
