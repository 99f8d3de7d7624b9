// The simple sound player: one WAV file at a time, played asynchronously, once or looped without
// a gap. A looped file is played as a segment; each time the segment is done a non-flushing seek
// queues the next pass behind the sound already on its way to the output.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "platform/gst/gst_pipeline.h"

namespace veloria::gst {

class WavePlayer {
 public:
  explicit WavePlayer(AudioSinkFactory sink) : sink_(std::move(sink)) {}
  ~WavePlayer() { Stop(); }

  // Stops what plays, then starts the file; false when it cannot be played.
  bool Start(const std::string& path, bool loop);
  void Stop();

 private:
  void Watch(bool loop);

  AudioSinkFactory sink_;
  std::unique_ptr<Pipeline> pipeline_;
  std::thread watcher_;
};

}  // namespace veloria::gst
