/*
 * Serves a stream of sound from memory, piece by piece, while other threads ask for changes.
 * PlayFrom and End only leave a request; the next Fill begins to fade out what plays, and once
 * that is done the request is taken up: a new place, silence or the end of the stream. RunDecoder
 * appends frames as they are decoded, and a Fill that has caught up with it waits. The mutex
 * guards the state that changes, and changed_ wakes those who wait for frames, a verdict or a
 * cancel.
 */
#include "platform/gst/sound_feed.h"

#include <gst/app/gstappsink.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace veloria::gst {
namespace {

// How long one Fill waits for the decoder before it tries again.
constexpr auto kDecodeWait = std::chrono::milliseconds(50);
const PcmFormat kDecodedFormat{"S16LE", 44100, 2, 4};

}  // namespace

SoundFeed::SoundFeed(PcmSound sound, AtEnd atEnd)
    : format_(sound.format), atEnd_(atEnd), frames_(std::move(sound.frames)), done_(true) {}

SoundFeed::SoundFeed(AtEnd atEnd) : format_(kDecodedFormat), atEnd_(atEnd) {}

// next_ is an optional inside an optional: the outer one says that a request waits, while the
// inner one may be empty, which asks for silence.
bool SoundFeed::ChangeWaits(std::uint64_t frame) const {
  return next_ || ending_ || (runOnUntil_ && frame >= *runOnUntil_);
}

void SoundFeed::TakeUpChange(std::uint64_t frame) {
  runOnUntil_.reset();
  if (next_) {
    origin_ = *next_;
    // The lead-in holds back a sound asked for at the very start: at 44100 Hz it begins at frame
    // 4410, while one taken up at frame 9000 begins at once.
    start_ = std::max(frame, static_cast<std::uint64_t>(format_.rate) / kLeadInPerSecond);
    next_.reset();
    ended_ = false;
  } else {
    origin_.reset();  // the run-on is over, or the stream ends
  }
}

std::optional<std::size_t> SoundFeed::Fill(std::uint64_t frame, std::span<std::uint8_t> out) {
  const auto frameBytes = static_cast<std::size_t>(format_.frameBytes);
  std::unique_lock lock(mutex_);
  filled_ = frame;
  if (ChangeWaits(frame) && origin_) {
    if (!fade_.Running()) fade_.Begin();
    const std::optional<std::size_t> written = FillSound(lock, frame, out);
    if (!written) return written;
    const std::size_t faded = fade_.Apply(out.first(*written * frameBytes));
    if (fade_.Running()) return written;
    // With pieces of 441 frames, a fade of 1336 takes three whole pieces and 13 frames of the
    // fourth. Only those 13 are returned; the unfaded rest is dropped, and the next Fill begins
    // right after them.
    TakeUpChange(frame + faded);
    filled_ = frame + faded;
    if (faded > 0) return faded;
  } else if (ChangeWaits(frame)) {
    TakeUpChange(frame);
  }
  if (ending_) return 0;
  return FillSound(lock, frame, out);
}

std::optional<std::size_t> SoundFeed::FillSound(std::unique_lock<std::mutex>& lock, std::uint64_t frame,
                                                std::span<std::uint8_t> out) {
  const auto frameBytes = static_cast<std::size_t>(format_.frameBytes);
  const std::size_t wanted = out.size() / frameBytes;
  const auto silence = [&](std::size_t from, std::size_t count) {
    std::memset(out.data() + from * frameBytes, format_.format == "U8" ? 0x80 : 0, count * frameBytes);
    filled_ = frame + from + count;
    return from + count;
  };
  if (!origin_) return silence(0, wanted);
  if (frame < start_) return silence(0, static_cast<std::size_t>(std::min<std::uint64_t>(wanted, start_ - frame)));
  std::uint64_t at = *origin_ + (frame - start_);
  const auto have = [&] { return frames_.size() / frameBytes; };
  while (!cancelled_ && !failed_ && !done_ && at >= have()) changed_.wait_for(lock, kDecodeWait);
  if (cancelled_ || failed_) return std::nullopt;
  std::size_t written = 0;
  while (written < wanted) {
    const std::size_t total = have();
    // Only a finished decoder gives the true length, so the wrap waits for done_: with 1000
    // frames, place 1000 becomes 0.
    if (done_ && atEnd_ == AtEnd::Loop && total > 0) at %= total;
    if (at >= total) {
      // The wait above left at least one frame to copy, so this does not return 0, which would end
      // the stream.
      if (!done_) break;  // the decoder is behind: the rest in the next piece
      ended_ = true;
      if (atEnd_ != AtEnd::RunOn || total == 0) {
        origin_.reset();
        return silence(written, wanted - written);
      }
      // Set once, so a short sound that ends again during the run-on does not push the limit back;
      // at 44100 Hz it lies 66150 frames on.
      if (!runOnUntil_) runOnUntil_ = frame + written + static_cast<std::uint64_t>(format_.rate) * 3 / 2;
      origin_ = 0;
      start_ = frame + written;
      at = 0;
    }
    const std::size_t count = std::min<std::size_t>(wanted - written, total - static_cast<std::size_t>(at));
    std::memcpy(out.data() + written * frameBytes, frames_.data() + at * frameBytes, count * frameBytes);
    written += count;
    at += count;
  }
  filled_ = frame + written;
  return written;
}

void SoundFeed::End() {
  std::lock_guard lock(mutex_);
  ending_ = true;
}

void SoundFeed::PlayFrom(std::optional<std::uint64_t> soundFrame) {
  std::lock_guard lock(mutex_);
  next_ = soundFrame;
}

bool SoundFeed::GoOnFromTheStart() {
  std::lock_guard lock(mutex_);
  if (!runOnUntil_ || !origin_ || next_ || ending_ || fade_.Running()) return false;
  runOnUntil_.reset();
  ended_ = false;
  return true;
}

std::optional<std::uint64_t> SoundFeed::Position() {
  std::lock_guard lock(mutex_);
  if (next_) return *next_;
  if (!origin_ || ended_) return std::nullopt;
  return *origin_ + (std::max(filled_, start_) - start_);
}

bool SoundFeed::Ended() {
  std::lock_guard lock(mutex_);
  return ended_ && !next_;
}

void SoundFeed::Decode(const std::string& path) {
  // The captured shared_ptr keeps the feed alive for the detached thread, so the feed must already
  // be owned by a shared_ptr here.
  std::thread([self = shared_from_this(), path] { self->RunDecoder(path); }).detach();
}

std::optional<bool> SoundFeed::AwaitVerdict(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, limit, [&] { return failed_ || done_ || !frames_.empty(); });
  if (failed_ || (done_ && frames_.empty())) return false;
  if (done_ || !frames_.empty()) return true;
  return std::nullopt;
}

void SoundFeed::Cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  changed_.notify_all();
}

void SoundFeed::RunDecoder(const std::string& path) {
  GError* error = nullptr;
  // The caps must match kDecodedFormat; sync=false hands out frames as fast as they are decoded,
  // not at playing speed.
  GstElement* pipeline = gst_parse_launch(
      "filesrc name=file ! decodebin ! audioconvert ! audioresample ! "
      "audio/x-raw,format=S16LE,layout=interleaved,rate=44100,channels=2 ! appsink name=out sync=false",
      &error);
  g_clear_error(&error);
  if (!pipeline) return Finish(false);
  GstElement* file = gst_bin_get_by_name(GST_BIN(pipeline), "file");
  // Set as a property, so that spaces or an exclamation mark in the path are not parsed as
  // pipeline syntax.
  g_object_set(file, "location", path.c_str(), nullptr);
  gst_object_unref(file);
  GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  bool ok = true;
  for (;;) {
    if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
      gst_message_unref(message);
      ok = false;
      break;
    }
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) break;
    }
    GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(out), 50 * GST_MSECOND);
    if (!sample) {
      if (gst_app_sink_is_eos(GST_APP_SINK(out))) break;
      continue;
    }
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      std::lock_guard lock(mutex_);
      // Cut to whole frames of 4 bytes. The vector may move as it grows, so it is touched only
      // under the lock.
      frames_.insert(frames_.end(), map.data, map.data + map.size / 4 * 4);
      changed_.notify_all();
      gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
  }
  gst_object_unref(bus);
  gst_object_unref(out);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  Finish(ok);
}

void SoundFeed::Finish(bool ok) {
  std::lock_guard lock(mutex_);
  (ok ? done_ : failed_) = true;
  changed_.notify_all();
}

}  // namespace veloria::gst
