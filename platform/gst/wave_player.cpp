#include "platform/gst/wave_player.h"

#include "platform/gst/mpeg_video_device.h"

namespace veloria::gst {
namespace {

constexpr char kQuit[] = "veloria-quit";

}  // namespace

bool WavePlayer::Start(const std::string& path, bool loop) {
  Stop();
  if (!ReadableFile(path)) return false;
  GstElement* source = gst_element_factory_make("filesrc", nullptr);
  if (source) g_object_set(source, "location", path.c_str(), nullptr);
  GstElement* pipeline = LinkedPipeline({source, gst_element_factory_make("wavparse", nullptr),
                                         gst_element_factory_make("audioconvert", nullptr),
                                         gst_element_factory_make("audioresample", nullptr), sink_()});
  if (!pipeline) return false;
  pipeline_ = std::make_unique<Pipeline>(pipeline);
  if (!pipeline_->SetState(GST_STATE_PAUSED) || pipeline_->Finished() || (loop && !pipeline_->SeekTo(0, true)) ||
      !pipeline_->SetState(GST_STATE_PLAYING)) {
    pipeline_.reset();
    return false;
  }
  watcher_ = std::thread(&WavePlayer::Watch, this, loop);
  return true;
}

void WavePlayer::Watch(bool loop) {
  GstBus* bus = gst_element_get_bus(pipeline_->Get());
  for (bool going = true; going;) {
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, GST_CLOCK_TIME_NONE,
        static_cast<GstMessageType>(GST_MESSAGE_SEGMENT_DONE | GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_APPLICATION));
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_SEGMENT_DONE && loop)
      gst_element_seek(pipeline_->Get(), 1.0, GST_FORMAT_TIME, GST_SEEK_FLAG_SEGMENT, GST_SEEK_TYPE_SET, 0,
                       GST_SEEK_TYPE_NONE, 0);
    else
      going = false;
    gst_message_unref(message);
  }
  gst_object_unref(bus);
}

void WavePlayer::Stop() {
  if (!pipeline_) return;
  GstBus* bus = gst_element_get_bus(pipeline_->Get());
  gst_bus_post(bus, gst_message_new_application(nullptr, gst_structure_new_empty(kQuit)));
  gst_object_unref(bus);
  watcher_.join();
  pipeline_.reset();
}

}  // namespace veloria::gst
