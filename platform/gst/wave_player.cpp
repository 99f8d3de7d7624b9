/*
 * Plays one sound at a time from memory. Start reads a PCM file whole, or hands a coded or large
 * one to a decoder thread, then gives the feed to a pipeline. Stop takes both down again, and
 * Start calls it first, so what played ends even if the new file is then refused.
 */
#include "platform/gst/wave_player.h"

#include <fstream>

#include "platform/gst/mpeg_video_device.h"
#include "platform/gst/sound_feed.h"
#include "platform/gst/wav_file.h"

namespace veloria::gst {
namespace {

// Larger PCM files are decoded like the other kinds rather than read at once.
constexpr std::streamsize kLargestRead = 64 << 20;
// How long Start waits for a decoder to show that it can decode the file.
constexpr auto kDecodeVerdict = std::chrono::milliseconds(150);

std::optional<std::vector<std::uint8_t>> ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamsize size = in.tellg();
  if (size < 0 || size > kLargestRead) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace

bool WavePlayer::Start(const std::string& path, bool loop) {
  Stop();
  if (!ReadableFile(path)) return false;
  const std::optional<std::vector<std::uint8_t>> bytes = ReadSmallFile(path);
  WavFile wav = bytes ? ReadWav(*bytes) : WavFile{WavKind::Coded, {}};
  if (wav.kind == WavKind::NotWav) return false;
  std::shared_ptr<SoundFeed> feed;
  if (wav.kind == WavKind::Pcm) {
    if (wav.pcm.FrameCount() == 0) return false;
    feed = std::make_shared<SoundFeed>(std::move(wav.pcm), loop ? AtEnd::Loop : AtEnd::Silence);
  } else {
    feed = std::make_shared<SoundFeed>(loop ? AtEnd::Loop : AtEnd::Silence);
    feed->Decode(path);
    // Only a clear failure ends it here: with no verdict after 150 ms the value is empty, which
    // does not equal false, and playing begins anyway.
    if (feed->AwaitVerdict(kDecodeVerdict) == false) return false;
  }
  feed->PlayFrom(0);
  pipeline_ = MakePcmPipeline(feed->Format(), feed, outputs_);
  feed_ = std::move(feed);
  pipeline_->Play(std::nullopt);
  return true;
}

void WavePlayer::Stop() {
  if (feed_) {
    // The order matters: End lets the feed fade out, while a Cancel first would make Fill fail and
    // cut the sound off.
    feed_->End();
    pipeline_->AwaitEnd(kLongestEnd);
    feed_->Cancel();
  }
  feed_.reset();
  pipeline_.reset();
}

}  // namespace veloria::gst
