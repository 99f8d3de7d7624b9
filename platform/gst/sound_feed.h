// One sound held in memory and played through a pcm_source: a PCM file's samples as they are, or
// any file that GStreamer can decode (to 16-bit stereo at 44.1 kHz), decoded on a thread of its own
// while it already plays. The stream never changes its state until it is ended: where the sound
// plays from is a place in memory, taken up at the next piece once what plays has faded out, and
// silence fills the stream while nothing plays, so a start or a restart begins at its first sample
// and a stop is a short fade, without a click.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gst/pcm_fade.h"
#include "platform/gst/pcm_source.h"
#include "platform/gst/wav_file.h"

namespace veloria::gst {

// What the stream plays once the sound has played to its end.
enum class AtEnd {
  Silence,
  Loop,   // the sound again, without a gap
  // The sound again from its start while the sound counts as ended, for about one and a half
  // seconds: a restart from the start asked for meanwhile goes on with it (GoOnFromTheStart), so a
  // caller that restarts the sound when it finds it ended leaves no gap; else it fades out.
  RunOn,
};

class SoundFeed final : public PcmFeed, public std::enable_shared_from_this<SoundFeed> {
 public:
  SoundFeed(PcmSound sound, AtEnd atEnd);
  explicit SoundFeed(AtEnd atEnd);  // for Decode

  const PcmFormat& Format() const { return format_; }

  std::optional<std::size_t> Fill(std::uint64_t frame, std::span<std::uint8_t> out) override;
  void End() override;

  // Decodes the file on a thread of its own; the feed lives until that thread is done.
  void Decode(const std::string& path);
  // True once the decoder delivered sound, false once it failed; nothing while still unknown.
  std::optional<bool> AwaitVerdict(std::chrono::milliseconds limit);
  // The decoder stops, and the stream fails (it is being taken down).
  void Cancel();

  // Plays from the frame of the sound on; with nothing, silence.
  void PlayFrom(std::optional<std::uint64_t> soundFrame);
  // True when the sound, ended, runs on from its start: it plays on as if restarted at its end.
  bool GoOnFromTheStart();
  // The frame of the sound that plays next; nothing while silent or ended.
  std::optional<std::uint64_t> Position();
  // Played to its end (once, not looped), with no new place asked for since.
  bool Ended();

 private:
  void RunDecoder(const std::string& path);
  void Finish(bool ok);
  // The sound from the place that plays (silence when none), into out: the frames written.
  std::optional<std::size_t> FillSound(std::unique_lock<std::mutex>& lock, std::uint64_t frame,
                                       std::span<std::uint8_t> out);
  // What was asked for (a new place, silence, the end) after what played has faded out.
  void TakeUpChange(std::uint64_t frame);
  bool ChangeWaits(std::uint64_t frame) const;

  const PcmFormat format_;
  const AtEnd atEnd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uint8_t> frames_;
  bool done_ = false;
  bool failed_ = false;
  bool cancelled_ = false;
  bool ending_ = false;
  // The stream plays the sound from origin_ at stream frame start_ (nothing: silence); a new place
  // waits in next_.
  std::optional<std::optional<std::uint64_t>> next_;
  std::optional<std::uint64_t> origin_;
  std::uint64_t start_ = 0;
  std::uint64_t filled_ = 0;  // the stream frame the next piece begins at
  bool ended_ = false;
  std::optional<std::uint64_t> runOnUntil_;  // the stream frame where a run-on fades out
  FadeOut fade_{format_};
};

}  // namespace veloria::gst
