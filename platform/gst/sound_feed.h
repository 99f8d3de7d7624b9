// One sound held in memory and played through a pcm_source: a PCM file's samples as they are, or
// any file that GStreamer can decode (to 16-bit stereo at 44.1 kHz), decoded on a thread of its own
// while it already plays. The stream never ends and never changes its state: where the sound plays
// from is a place in memory, taken up at the next piece, and silence fills the stream while
// nothing plays, so a start or a restart begins at its first sample without a click.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gst/pcm_source.h"
#include "platform/gst/wav_file.h"

namespace veloria::gst {

class SoundFeed final : public PcmFeed, public std::enable_shared_from_this<SoundFeed> {
 public:
  SoundFeed(PcmSound sound, bool loop);
  explicit SoundFeed(bool loop);  // for Decode

  const PcmFormat& Format() const { return format_; }

  std::optional<std::size_t> Fill(std::uint64_t frame, std::span<std::uint8_t> out) override;

  // Decodes the file on a thread of its own; the feed lives until that thread is done.
  void Decode(const std::string& path);
  // True once the decoder delivered sound, false once it failed; nothing while still unknown.
  std::optional<bool> AwaitVerdict(std::chrono::milliseconds limit);
  // The decoder stops, and the stream fails (it is being taken down).
  void Cancel();

  // Plays from the frame of the sound on; with nothing, silence.
  void PlayFrom(std::optional<std::uint64_t> soundFrame);
  // The frame of the sound that plays next; nothing while silent.
  std::optional<std::uint64_t> Position();
  // Played to its end (once, not looped), with no new place asked for since.
  bool Ended();

 private:
  void RunDecoder(const std::string& path);
  void Finish(bool ok);

  const PcmFormat format_;
  const bool loop_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uint8_t> frames_;
  bool done_ = false;
  bool failed_ = false;
  bool cancelled_ = false;
  // The stream plays the sound from origin_ at stream frame start_; a new place waits in next_.
  std::optional<std::optional<std::uint64_t>> next_;
  std::optional<std::uint64_t> origin_;
  std::uint64_t start_ = 0;
  std::uint64_t filled_ = 0;  // the stream frame the next piece begins at
  bool ended_ = false;
};

}  // namespace veloria::gst
