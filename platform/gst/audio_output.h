// The desktop's sound output, chosen among outputs that fail quietly when they cannot open: a
// PulseAudio server that answers (PipeWire's as well), else ALSA's default device, else a sink
// that takes the sound at its pace and drops it, so that the stream runs on (its position moves,
// its end comes) with no output at all. autoaudiosink would go on to outputs whose libraries
// write to stderr on every failed attempt (OpenAL, JACK).
#pragma once

#include <gst/gst.h>

#include <functional>
#include <string>

namespace veloria::gst {

// Told of every output that a pipeline tries to open: its kind (the element's factory name) and
// whether it opened. Called on the pipeline's thread.
using OutputWatcher = std::function<void(const std::string& kind, bool opened)>;

struct AudioOutput {
  GstElement* element = nullptr;  // opened (READY), a reference of the caller's; nothing when it did not open
  std::string kind;
};

// The output of the kind, opened; may wait for a sound server that hangs.
AudioOutput OpenAudioOutput(const std::string& kind, const OutputWatcher& watch);

// The first output that opens, in the order above; the last one always opens.
AudioOutput OpenDesktopOutput(const OutputWatcher& watch);

}  // namespace veloria::gst
