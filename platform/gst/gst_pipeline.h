// One GStreamer pipeline, driven synchronously: state changes wait until they are done, and the
// end of the stream or an error is read from the bus when the owner asks.
#pragma once

#include <gst/gst.h>

#include <functional>
#include <optional>

namespace veloria::gst {

// Makes the element that sound goes to (one per pipeline).
using AudioSinkFactory = std::function<GstElement*()>;

class Pipeline {
 public:
  explicit Pipeline(GstElement* pipeline);  // takes the reference
  ~Pipeline();
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  GstElement* Get() const { return pipeline_; }

  // False when the state cannot be reached.
  bool SetState(GstState state);
  // A flushing seek to the stream time; with segment, the stream ends in SEGMENT_DONE, not EOS.
  bool SeekTo(gint64 time, bool segment = false);
  std::optional<gint64> Position() const;
  // True when the stream has ended or failed since the last call; drains the bus.
  bool Finished();

 private:
  GstElement* pipeline_;
};

// A pipeline of the elements in order, linked; nothing when one is missing (all are released).
GstElement* LinkedPipeline(std::initializer_list<GstElement*> elements);

}  // namespace veloria::gst
