#include "platform/gst/wave_player.h"

#include <gst/app/gstappsink.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/gst/mpeg_video_device.h"
#include "platform/gst/pcm_source.h"
#include "platform/gst/wav_file.h"

namespace veloria::gst {
namespace {

// Larger PCM files are decoded like the other kinds rather than read at once.
constexpr std::streamsize kLargestRead = 64 << 20;
// How long Start waits for a decoder to show that it can decode the file.
constexpr auto kDecodeVerdict = std::chrono::milliseconds(200);
// How long one Fill waits for the decoder before it tries again.
constexpr auto kDecodeWait = std::chrono::milliseconds(50);
const PcmFormat kDecodedFormat{"S16LE", 44100, 2, 4};

std::optional<std::vector<std::uint8_t>> ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes;
  bytes.resize(static_cast<std::size_t>(kLargestRead) + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), kLargestRead + 1);
  if (in.gcount() > kLargestRead) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace

// The frames of one sound, looped or once; decoded ones arrive while they are already played.
class SoundFeed final : public PcmFeed, public std::enable_shared_from_this<SoundFeed> {
 public:
  SoundFeed(PcmSound sound, bool loop) : format_(sound.format), loop_(loop), frames_(std::move(sound.frames)), done_(true) {}
  explicit SoundFeed(bool loop) : format_(kDecodedFormat), loop_(loop) {}

  const PcmFormat& Format() const { return format_; }

  std::optional<std::size_t> Fill(std::uint64_t frame, std::span<std::uint8_t> out) override {
    const auto frameBytes = static_cast<std::size_t>(format_.frameBytes);
    std::unique_lock lock(mutex_);
    const auto have = [&] { return frames_.size() / frameBytes; };
    while (!cancelled_ && !failed_ && !done_ && frame >= have()) changed_.wait_for(lock, kDecodeWait);
    if (cancelled_ || failed_) return std::nullopt;
    const std::size_t total = have();
    if (total == 0) return done_ ? std::optional<std::size_t>(0) : std::nullopt;
    const std::size_t wanted = out.size() / frameBytes;
    std::size_t written = 0;
    while (written < wanted) {
      std::uint64_t at = frame + written;
      if (done_ && loop_) at %= total;
      if (at >= total) break;
      const std::size_t count = std::min<std::size_t>(wanted - written, total - static_cast<std::size_t>(at));
      std::memcpy(out.data() + written * frameBytes, frames_.data() + at * frameBytes, count * frameBytes);
      written += count;
      if (!done_) break;
    }
    return written;
  }

  // Decodes the file on a thread of its own; the feed lives until that thread is done.
  void Decode(const std::string& path) {
    std::thread([self = shared_from_this(), path] { self->RunDecoder(path); }).detach();
  }

  // True once the decoder delivered sound, false once it failed; nothing while still unknown.
  std::optional<bool> AwaitVerdict(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return failed_ || done_ || !frames_.empty(); });
    if (failed_ || (done_ && frames_.empty())) return false;
    if (done_ || !frames_.empty()) return true;
    return std::nullopt;
  }

  void Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    changed_.notify_all();
  }


 private:
  void RunDecoder(const std::string& path) {
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(
        "filesrc name=file ! decodebin ! audioconvert ! audioresample ! "
        "audio/x-raw,format=S16LE,layout=interleaved,rate=44100,channels=2 ! appsink name=out sync=false",
        &error);
    g_clear_error(&error);
    if (!pipeline) return Finish(false);
    GstElement* file = gst_bin_get_by_name(GST_BIN(pipeline), "file");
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

  void Finish(bool ok) {
    std::lock_guard lock(mutex_);
    (ok ? done_ : failed_) = true;
    changed_.notify_all();
  }

  const PcmFormat format_;
  const bool loop_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uint8_t> frames_;
  bool done_ = false;
  bool failed_ = false;
  bool cancelled_ = false;
};

bool WavePlayer::Start(const std::string& path, bool loop) {
  Stop();
  if (!ReadableFile(path)) return false;
  const std::optional<std::vector<std::uint8_t>> bytes = ReadSmallFile(path);
  WavFile wav = bytes ? ReadWav(*bytes) : WavFile{WavKind::Coded, {}};
  if (wav.kind == WavKind::NotWav) return false;
  std::shared_ptr<SoundFeed> feed;
  if (wav.kind == WavKind::Pcm) {
    if (wav.pcm.FrameCount() == 0) return false;
    feed = std::make_shared<SoundFeed>(std::move(wav.pcm), loop);
  } else {
    feed = std::make_shared<SoundFeed>(loop);
    feed->Decode(path);
    if (feed->AwaitVerdict(kDecodeVerdict) == false) return false;
  }
  GstElement* sink = sink_();
  GstElement* pipeline = LinkedPipeline({MakePcmSource(feed->Format(), feed), gst_element_factory_make("audioconvert", nullptr),
                                         gst_element_factory_make("audioresample", nullptr), sink});
  if (!pipeline) {
    feed->Cancel();
    return false;
  }
  feed_ = std::move(feed);
  pipeline_ = std::make_unique<Pipeline>(pipeline, sink);
  pipeline_->Play(std::nullopt);
  return true;
}

void WavePlayer::Stop() {
  if (feed_) feed_->Cancel();
  feed_.reset();
  pipeline_.reset();
}

}  // namespace veloria::gst
