/*
 * Feeds an appsrc on demand: it asks NeedData for a piece, which has the feed fill a buffer,
 * stamps it with its time and pushes it. SeekData only moves the frame counter that the next piece
 * starts from. The two callbacks share a SourceState, whose mutex guards that counter alone; the
 * appsrc owns the state and frees it through Release.
 */
#include "platform/gst/pcm_source.h"

#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>

#include <algorithm>
#include <mutex>

namespace veloria::gst {
namespace {

constexpr int kPiecesPerSecond = 100;
constexpr int kPiecesQueued = 3;

struct SourceState {
  PcmFormat format;
  std::shared_ptr<PcmFeed> feed;
  std::mutex mutex;
  std::uint64_t frame = 0;  // the next frame to push
};

void NeedData(GstAppSrc* source, guint, gpointer data) {
  auto* state = static_cast<SourceState*>(data);
  // 44100 Hz gives 441 frames a piece; the lower bound of 1 serves rates below 100, where the
  // division gives 0.
  const std::size_t frames = static_cast<std::size_t>(std::max(1, state->format.rate / kPiecesPerSecond));
  const std::size_t frameBytes = static_cast<std::size_t>(state->format.frameBytes);
  std::uint64_t at = 0;
  {
    // The lock is not held during Fill, which may wait for its medium, so that a seek is not held
    // up meanwhile.
    std::lock_guard lock(state->mutex);
    at = state->frame;
  }
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, frames * frameBytes, nullptr);
  GstMapInfo map;
  std::optional<std::size_t> filled;
  if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
    filled = state->feed->Fill(at, std::span<std::uint8_t>(map.data, map.size));
    gst_buffer_unmap(buffer, &map);
  }
  // A buffer that cannot be mapped leaves filled empty and so counts as a read error, as does a
  // count beyond the room given. Only 0 ends the stream.
  if (!filled || *filled == 0 || *filled > frames) {
    gst_buffer_unref(buffer);
    if (filled && *filled == 0)
      gst_app_src_end_of_stream(source);
    else
      GST_ELEMENT_ERROR(source, RESOURCE, READ, ("The sound cannot be read."), (nullptr));
    return;
  }
  const auto rate = static_cast<std::uint64_t>(state->format.rate);
  gst_buffer_set_size(buffer, static_cast<gssize>(*filled * frameBytes));
  GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(at, GST_SECOND, rate);
  // Taken as the difference of two scaled times, so that this piece ends exactly where the next
  // one's time stamp begins and rounding never adds up to a gap.
  GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(at + *filled, GST_SECOND, rate) - GST_BUFFER_PTS(buffer);
  {
    std::lock_guard lock(state->mutex);
    if (state->frame != at) {  // sought meanwhile: this piece is from before the seek
      gst_buffer_unref(buffer);
      return;
    }
    state->frame = at + *filled;
  }
  // The push takes over the buffer's reference, so it is not released here.
  gst_app_src_push_buffer(source, buffer);
}

gboolean SeekData(GstAppSrc*, guint64 time, gpointer data) {
  auto* state = static_cast<SourceState*>(data);
  std::lock_guard lock(state->mutex);
  // Time becomes a frame, rounded down: 2.5 s at 44100 Hz is frame 110250.
  state->frame = gst_util_uint64_scale(time, static_cast<std::uint64_t>(state->format.rate), GST_SECOND);
  return TRUE;
}

void Release(gpointer data) { delete static_cast<SourceState*>(data); }

}  // namespace

GstElement* MakePcmSource(const PcmFormat& format, std::shared_ptr<PcmFeed> feed) {
  if (format.rate <= 0 || format.channels <= 0 || format.frameBytes <= 0) return nullptr;
  GstElement* element = gst_element_factory_make("appsrc", nullptr);
  if (!element) return nullptr;
  GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, format.format.c_str(), "rate",
                                      G_TYPE_INT, format.rate, "channels", G_TYPE_INT, format.channels, "layout",
                                      G_TYPE_STRING, "interleaved", nullptr);
  // Raw audio caps with more than two channels need a channel mask; mono and stereo do without.
  if (format.channels > 2)
    gst_caps_set_simple(caps, "channel-mask", GST_TYPE_BITMASK, gst_audio_channel_get_fallback_mask(format.channels),
                        nullptr);
  // At 44100 Hz with 4-byte frames this is 442 * 4 * 3 = 5304 bytes, room for three pieces of
  // 1764. The added 1 also keeps the limit above 0, which appsrc takes as no limit.
  const guint64 queued = static_cast<guint64>(format.rate / kPiecesPerSecond + 1) *
                         static_cast<guint64>(format.frameBytes) * kPiecesQueued;
  g_object_set(element, "caps", caps, "format", GST_FORMAT_TIME, "stream-type", GST_APP_STREAM_TYPE_SEEKABLE,
               "max-bytes", queued, nullptr);
  gst_caps_unref(caps);
  GstAppSrcCallbacks callbacks{};
  callbacks.need_data = NeedData;
  callbacks.seek_data = SeekData;
  gst_app_src_set_callbacks(GST_APP_SRC(element), &callbacks, new SourceState{format, std::move(feed), {}, 0},
                            Release);
  return element;
}

}  // namespace veloria::gst
