#include "platform/gst/gst_pipeline.h"

namespace veloria::gst {
namespace {

constexpr GstClockTime kStateTimeout = 10 * GST_SECOND;

}  // namespace

Pipeline::Pipeline(GstElement* pipeline) : pipeline_(pipeline) {}

Pipeline::~Pipeline() {
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  gst_object_unref(pipeline_);
}

bool Pipeline::SetState(GstState state) {
  if (gst_element_set_state(pipeline_, state) == GST_STATE_CHANGE_FAILURE) return false;
  return gst_element_get_state(pipeline_, nullptr, nullptr, kStateTimeout) == GST_STATE_CHANGE_SUCCESS;
}

bool Pipeline::SeekTo(gint64 time, bool segment) {
  auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE |
                                         (segment ? GST_SEEK_FLAG_SEGMENT : 0));
  if (!gst_element_seek(pipeline_, 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, time, GST_SEEK_TYPE_NONE, 0))
    return false;
  return gst_element_get_state(pipeline_, nullptr, nullptr, kStateTimeout) != GST_STATE_CHANGE_FAILURE;
}

std::optional<gint64> Pipeline::Position() const {
  gint64 position = 0;
  if (!gst_element_query_position(pipeline_, GST_FORMAT_TIME, &position)) return std::nullopt;
  return position;
}

bool Pipeline::Finished() {
  GstBus* bus = gst_element_get_bus(pipeline_);
  bool finished = false;
  while (GstMessage* message =
             gst_bus_pop_filtered(bus, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
    finished = true;
    gst_message_unref(message);
  }
  gst_object_unref(bus);
  return finished;
}

GstElement* LinkedPipeline(std::initializer_list<GstElement*> elements) {
  GstElement* pipeline = gst_pipeline_new(nullptr);
  bool whole = true;
  for (GstElement* element : elements) {
    if (element)
      gst_bin_add(GST_BIN(pipeline), element);
    else
      whole = false;
  }
  GstElement* previous = nullptr;
  for (GstElement* element : elements) {
    if (!whole) break;
    if (previous && !gst_element_link(previous, element)) whole = false;
    previous = element;
  }
  if (whole) return pipeline;
  gst_object_unref(pipeline);
  return nullptr;
}

}  // namespace veloria::gst
