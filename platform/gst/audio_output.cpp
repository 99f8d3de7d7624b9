#include "platform/gst/audio_output.h"

#include <array>

namespace veloria::gst {
namespace {

// Preferred first; the pacing sink last, since it always opens.
constexpr std::array<const char*, 3> kKinds = {"pulsesink", "alsasink", "fakesink"};
// The sound server's buffer: short, so that the end of the sound (a fade) is heard soon after it
// was made, when the program ends.
constexpr gint64 kBufferMicroseconds = 60000;
constexpr gint64 kLatencyMicroseconds = 10000;

}  // namespace

AudioOutput OpenAudioOutput(const std::string& kind, const OutputWatcher& watch) {
  GstElement* element = gst_element_factory_make(kind.c_str(), nullptr);
  if (element) {
    gst_object_ref_sink(element);
    if (kind == "fakesink")
      g_object_set(element, "sync", TRUE, nullptr);
    else
      g_object_set(element, "buffer-time", kBufferMicroseconds, "latency-time", kLatencyMicroseconds, nullptr);
    if (gst_element_set_state(element, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
      gst_element_set_state(element, GST_STATE_NULL);
      gst_object_unref(element);
      element = nullptr;
    }
  }
  if (watch) watch(kind, element != nullptr);
  return {element, kind};
}

AudioOutput OpenDesktopOutput(const OutputWatcher& watch) {
  for (const char* kind : kKinds)
    if (AudioOutput output = OpenAudioOutput(kind, watch); output.element) return output;
  return {};
}

}  // namespace veloria::gst
