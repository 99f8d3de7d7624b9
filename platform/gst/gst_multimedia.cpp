#include "platform/gst/gst_multimedia.h"

#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/gst/cd_audio_device.h"
#include "platform/gst/mci_errors.h"
#include "platform/gst/mci_interpreter.h"
#include "platform/gst/mpeg_video_device.h"
#include "platform/gst/wave_player.h"

namespace veloria {
namespace {

using namespace gst;

// How long the count of audio outputs may take; a sound server that does not answer in that time
// counts as one output, so the sound is tried (and waits on its own thread).
constexpr auto kCountLimit = std::chrono::milliseconds(100);

// The audio outputs GStreamer's device providers can reach (PulseAudio, PipeWire, ALSA), counted on
// a thread of its own.
std::uint32_t CountAudioOutputs() {
  struct Count {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<std::uint32_t> outputs;
  };
  auto count = std::make_shared<Count>();
  std::thread([count] {
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
    // Started, not probed: the PulseAudio provider's probe aborts the process when the server
    // goes away between two of its requests, its start checks every request.
    std::uint32_t outputs = 0;
    if (gst_device_monitor_start(monitor)) {
      GList* devices = gst_device_monitor_get_devices(monitor);
      outputs = g_list_length(devices);
      g_list_free_full(devices, gst_object_unref);
      gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);
    std::lock_guard lock(count->mutex);
    count->outputs = outputs;
    count->done.notify_all();
  }).detach();
  std::unique_lock lock(count->mutex);
  count->done.wait_for(lock, kCountLimit, [&] { return count->outputs.has_value(); });
  return count->outputs.value_or(1);
}

class GstMultimedia final : public Multimedia {
 public:
  explicit GstMultimedia(GstMultimediaOptions options)
      : ownSink_(static_cast<bool>(options.audioSink)),
        outputs_{std::move(options.audioSink), std::move(options.outputTried)},
        cdImage_(std::move(options.cdImage)),
        interpreter_(MciDeviceMakers{
            [this](std::uint32_t& code) -> std::unique_ptr<MciDevice> {
              const bool image = !cdImage_.empty();
              return CdAudioDevice::Open(image ? cdImage_ : DefaultCdDrive(), image, outputs_, code);
            },
            [this](const std::string& path, std::uint32_t& code) -> std::unique_ptr<MciDevice> {
              return MpegVideoDevice::Open(path, outputs_, code);
            }}),
        wave_(outputs_) {}

  MciOutcome SendMciString(const std::string& command, std::size_t replyCapacity) override {
    std::string reply;
    const std::uint32_t code = interpreter_.Execute(command, reply);
    if (code != kMciOk || replyCapacity == 0) return {code, ""};
    if (reply.size() + 1 > replyCapacity) return {kMciParamOverflow, ""};
    return {kMciOk, reply};
  }

  std::optional<std::string> MciErrorString(std::uint32_t code, std::size_t capacity) override {
    std::optional<std::string> text = MciErrorDescription(code);
    if (text && capacity == 0) return std::nullopt;
    if (text) text->resize(std::min(text->size(), capacity - 1));
    return text;
  }

  std::uint32_t WaveOutDeviceCount() override { return ownSink_ ? 1 : CountAudioOutputs(); }

  bool PlaySoundFile(const std::optional<std::string>& name, std::uint32_t flags) override {
    if (!name) {
      wave_.Stop();
      return true;
    }
    if (!(flags & kSndAsync)) return false;  // the program only ever plays in the background
    return wave_.Start(*name, (flags & kSndLoop) != 0);
  }

 private:
  bool ownSink_;
  AudioOutputs outputs_;
  std::string cdImage_;
  MciInterpreter interpreter_;
  WavePlayer wave_;
};

}  // namespace

std::unique_ptr<Multimedia> MakeGstMultimedia(GstMultimediaOptions options) {
  gst_init(nullptr, nullptr);
  return std::make_unique<GstMultimedia>(std::move(options));
}

}  // namespace veloria
