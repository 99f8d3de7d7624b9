// The simple sound player: one WAV file at a time, played asynchronously, once or looped without
// a gap. The sound is held in memory, as Windows' player holds it: a PCM file's samples as they
// are, any other kind decoded by GStreamer (to 16-bit stereo at 44.1 kHz) on a thread of its own
// while it already plays. The loop is the same samples fed again, so there is no seam to hear.
#pragma once

#include <memory>
#include <string>

#include "platform/gst/gst_pipeline.h"

namespace veloria::gst {

class SoundFeed;

class WavePlayer {
 public:
  explicit WavePlayer(AudioOutputs outputs) : outputs_(std::move(outputs)) {}
  ~WavePlayer() { Stop(); }

  // Stops what plays, then starts the file; false when it cannot be played.
  bool Start(const std::string& path, bool loop);
  void Stop();  // what plays fades out first

 private:
  AudioOutputs outputs_;
  std::shared_ptr<SoundFeed> feed_;
  std::unique_ptr<Pipeline> pipeline_;
};

}  // namespace veloria::gst
