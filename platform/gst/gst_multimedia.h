// The Linux multimedia layer: MCI command strings for "cdaudio" and "MPEGVideo", the simple sound
// player and the wave-output count, on GStreamer and libcdio.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/multimedia.h"

struct _GstElement;

namespace veloria {

struct GstMultimediaOptions {
  // A BIN/CUE image (its .cue file) that "cdaudio" plays in place of the system's default drive.
  std::string cdImage;
  // Makes the element that sound goes to, one per player; empty: the desktop's output (a
  // PulseAudio server, else ALSA, else none; platform/gst/audio_output.h). With a sink of its own,
  // the one wave-output device is that sink.
  std::function<_GstElement*()> audioSink;
  // Told of every desktop output that a player tries to open (the element's kind, whether it
  // opened), on the player's own thread.
  std::function<void(const std::string& kind, bool opened)> outputTried;
};

std::unique_ptr<Multimedia> MakeGstMultimedia(GstMultimediaOptions options = {});

}  // namespace veloria
