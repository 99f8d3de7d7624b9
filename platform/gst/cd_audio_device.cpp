#include "platform/gst/cd_audio_device.h"

#include <cdio/cdio.h>

#include <cstring>
#include <mutex>

#include "platform/gst/mci_errors.h"
#include "platform/gst/mci_words.h"
#include "platform/gst/pcm_fade.h"
#include "platform/gst/pcm_source.h"

namespace veloria::gst {
namespace {

constexpr std::size_t kFramesPerSector = CDIO_CD_FRAMESIZE_RAW / 4;
const PcmFormat kCdFormat{"S16LE", 44100, 2, 4};

bool Is(const std::vector<std::string>& words, std::initializer_list<const char*> expected) {
  if (words.size() != expected.size()) return false;
  std::size_t i = 0;
  for (const char* word : expected)
    if (!SameWord(words[i++], word)) return false;
  return true;
}

}  // namespace

// The audio tracks as one stream that never ends: silence while stopped or past the end of the
// disc. Stream frames map to frames of the audio tracks through anchors; a new place (or a stop)
// is taken up at the frame where the sound played when it was asked for has faded out.
//
// Where a play's first track ends (a play from a position), or the disc (a play of the disc), the
// stream runs on from where that play began, while the device reports what it would play without
// that: the next track, or the end of the disc. A play from the same place within one and a half
// seconds goes on with it, so a caller that jumps back to the track it repeats, or starts the
// disc again at its end, leaves no gap and plays nothing of the next track; else the stream
// fades over to where the device would be.
class CdFeed final : public PcmFeed {
 public:
  CdFeed(CdToc toc, CdIo_t* cd) : toc_(std::move(toc)), cd_(cd, cdio_destroy) {}

  std::optional<std::size_t> Fill(std::uint64_t frame, std::span<std::uint8_t> out) override {
    std::lock_guard lock(mutex_);
    if (runOn_ && frame >= runOn_->until && !jump_) {
      // Nobody went on with it: where the device would be without it.
      const long skipped = static_cast<long>((runOn_->skipped + (frame - runOn_->since)) / kFramesPerSector);
      jump_ = toc_.DiscSector(skipped) ? std::optional<long>(skipped) : std::nullopt;
      runOn_.reset();
      span_.reset();
    }
    if (jump_ || ending_) {
      const bool audible = anchors_.back().audioFrame.has_value() && !ended_;
      std::size_t faded = 0;
      if (audible) {
        if (!fade_.Running()) fade_.Begin();
        const std::optional<std::size_t> written = FillLocked(frame, out);
        if (!written) return written;
        faded = fade_.Apply(out.first(*written * 4));
        if (fade_.Running()) return written;
      }
      const std::optional<long> to = jump_.value_or(std::nullopt);
      const std::uint64_t leadIn = static_cast<std::uint64_t>(kCdFormat.rate) / kLeadInPerSecond;
      anchors_.push_back({std::max(frame + faded, leadIn), to ? std::optional<std::uint64_t>(*to * kFramesPerSector) : std::nullopt});
      jump_.reset();
      span_ = nextSpan_;
      nextSpan_.reset();
      ended_ = false;
      if (faded > 0) return faded;
      // Nothing was left to fade: the new place starts in this piece.
    }
    if (ending_) return 0;
    return FillLocked(frame, out);
  }

  void End() override {
    std::lock_guard lock(mutex_);
    ending_ = true;
    span_.reset();
    runOn_.reset();
  }

  // Plays from the audio sector on, running on from there at the span's end (an audio sector
  // index); with nothing, silence (a stop).
  void JumpTo(std::optional<long> audioIndex, long spanEnd = 0) {
    std::lock_guard lock(mutex_);
    jump_ = audioIndex;
    const auto frameOf = [](long index) { return static_cast<std::uint64_t>(index) * kFramesPerSector; };
    nextSpan_ = audioIndex ? std::optional<Span>({frameOf(*audioIndex), frameOf(spanEnd)}) : std::nullopt;
    span_.reset();
    runOn_.reset();
  }

  // True when the stream runs on from the audio sector, which it then plays as if asked to.
  bool GoOnWith(long audioIndex) {
    std::lock_guard lock(mutex_);
    if (!runOn_ || !span_ || jump_ || ending_ || fade_.Running() ||
        static_cast<std::uint64_t>(audioIndex) * kFramesPerSector != span_->from)
      return false;
    runOn_.reset();
    ended_ = false;
    return true;
  }

  // The end of the disc was reached, and no new place asked for since.
  bool Ended() {
    std::lock_guard lock(mutex_);
    if (runOn_) return runOn_->skipped >= static_cast<std::uint64_t>(toc_.AudioSectorCount()) * kFramesPerSector;
    return ended_ && !jump_;
  }

  // The audio sector heard at the stream frame, or the latest place asked for when that is not
  // heard yet; in a run-on, the sector that would be heard without it.
  long AudioIndexAt(std::uint64_t frame) {
    std::lock_guard lock(mutex_);
    if (jump_) return jump_->value_or(0);
    if (runOn_ && frame >= runOn_->since)
      return static_cast<long>((runOn_->skipped + (frame - runOn_->since)) / kFramesPerSector);
    if (runOn_) return static_cast<long>(AudioFrame(frame).value_or(0) / kFramesPerSector);
    const Anchor& last = anchors_.back();
    const std::optional<std::uint64_t> audioFrame = AudioFrame(std::max(frame, last.frame));
    return static_cast<long>(audioFrame.value_or(0) / kFramesPerSector);
  }

 private:
  struct Anchor {
    std::uint64_t frame;                      // stream frame
    std::optional<std::uint64_t> audioFrame;  // frame of the audio tracks played there; none: silence
  };
  // The latest play, in frames of the audio tracks: where it began, where its first track or the
  // disc ends.
  struct Span {
    std::uint64_t from, end;
  };
  struct RunOn {
    std::uint64_t since;    // the stream frame it began at
    std::uint64_t skipped;  // the frame of the audio tracks that the stream would have played there
    std::uint64_t until;    // the stream frame where it gives way
  };

  std::optional<std::uint64_t> AudioFrame(std::uint64_t frame) const {
    for (auto anchor = anchors_.rbegin(); anchor != anchors_.rend(); ++anchor)
      if (frame >= anchor->frame)
        return anchor->audioFrame ? std::optional<std::uint64_t>(*anchor->audioFrame + (frame - anchor->frame))
                                  : std::nullopt;
    return std::nullopt;
  }

  std::optional<std::size_t> FillLocked(std::uint64_t frame, std::span<std::uint8_t> out) {
    const std::size_t wanted = out.size() / 4;
    std::size_t written = 0;
    while (written < wanted) {
      std::optional<std::uint64_t> audioFrame = AudioFrame(frame + written);
      if (audioFrame && span_ && *audioFrame == span_->end) {
        const std::uint64_t at = frame + written;
        if (!runOn_) runOn_ = RunOn{at, span_->end, at + static_cast<std::uint64_t>(kCdFormat.rate) * 3 / 2};
        anchors_.push_back({at, span_->from});
        audioFrame = span_->from;
      }
      const std::optional<long> sector =
          audioFrame ? toc_.DiscSector(static_cast<long>(*audioFrame / kFramesPerSector)) : std::nullopt;
      if (!sector) {  // silence, or the end of the audio
        if (audioFrame) ended_ = true;
        std::memset(out.data() + written * 4, 0, (wanted - written) * 4);
        return wanted;
      }
      if (*sector != cachedSector_) {
        // A sector of the disc's own table of contents, which libcdio gave as an lsn_t.
        if (cdio_read_audio_sector(cd_.get(), cached_, static_cast<lsn_t>(*sector)) != DRIVER_OP_SUCCESS) {
          cachedSector_ = -1;
          return std::nullopt;
        }
        cachedSector_ = *sector;
      }
      const std::size_t offset = *audioFrame % kFramesPerSector;
      const std::size_t count = std::min(wanted - written, kFramesPerSector - offset);
      std::memcpy(out.data() + written * 4, cached_ + offset * 4, count * 4);
      written += count;
    }
    return written;
  }

  const CdToc toc_;
  std::unique_ptr<CdIo_t, void (*)(CdIo_t*)> cd_;
  std::mutex mutex_;
  std::vector<Anchor> anchors_{{0, std::nullopt}};
  std::optional<std::optional<long>> jump_;
  std::optional<Span> span_, nextSpan_;  // of the play that plays, of the one asked for
  std::optional<RunOn> runOn_;
  bool ending_ = false;
  FadeOut fade_{kCdFormat};
  bool ended_ = false;
  long cachedSector_ = -1;
  std::uint8_t cached_[CDIO_CD_FRAMESIZE_RAW] = {};
};

std::unique_ptr<CdAudioDevice> CdAudioDevice::Open(const std::string& source, bool image, const AudioOutputs& outputs,
                                                   std::uint32_t& code) {
  code = kMciCannotLoadDriver;
  if (source.empty()) return nullptr;
  std::optional<CdToc> toc = ReadCdToc(source, image);
  if (!toc) return nullptr;
  CdIo_t* cd = cdio_open(source.c_str(), image ? DRIVER_BINCUE : DRIVER_DEVICE);
  if (!cd) return nullptr;
  auto feed = std::make_shared<CdFeed>(*toc, cd);
  std::unique_ptr<Pipeline> pipeline = MakePcmPipeline(kCdFormat, feed, outputs);
  code = kMciOk;
  return std::unique_ptr<CdAudioDevice>(new CdAudioDevice(std::move(*toc), std::move(feed), std::move(pipeline)));
}

CdAudioDevice::CdAudioDevice(CdToc toc, std::shared_ptr<CdFeed> feed, std::unique_ptr<Pipeline> pipeline)
    : toc_(std::move(toc)), feed_(std::move(feed)), pipeline_(std::move(pipeline)) {}

CdAudioDevice::~CdAudioDevice() {
  if (!started_) return;
  feed_->End();
  pipeline_->AwaitEnd(kLongestEnd);
}

bool CdAudioDevice::Playing() {
  Readable();
  if (playing_ && feed_->Ended()) playing_ = false;  // the end of the disc
  return playing_;
}

bool CdAudioDevice::Readable() {
  if (pipeline_->Failed()) {
    unreadable_ = true;  // taken out, or an image that ends before its table says
    playing_ = false;
  }
  return !unreadable_;
}

long CdAudioDevice::CurrentSector() {
  const long first = *toc_.DiscSector(0);
  if (!Playing()) return first;
  const std::optional<GstClockTime> position = pipeline_->Position();
  const std::uint64_t frame = position ? gst_util_uint64_scale(*position, 44100, GST_SECOND) : 0;
  return toc_.DiscSector(feed_->AudioIndexAt(frame)).value_or(first);
}

std::uint32_t CdAudioDevice::Play(const std::optional<std::string>& from) {
  if (!toc_.HasAudio() || !Readable()) return kMciDeviceNotReady;
  long audioIndex = 0;
  if (from) {
    const std::optional<long> named = ParseCdPosition(toc_, *from, format_);
    if (!named) return kMciOutOfRange;
    audioIndex = *toc_.AudioIndex(*named);
  } else if (Playing()) {
    return kMciOk;
  }
  if (started_ && feed_->GoOnWith(audioIndex)) {
    playing_ = true;
    return kMciOk;
  }
  // A play from a position runs on at the end of its track, a play of the disc at the disc's end.
  long spanEnd = toc_.AudioSectorCount();
  if (from) {
    const CdTrack& track = toc_.tracks[static_cast<std::size_t>(toc_.TrackAt(*toc_.DiscSector(audioIndex)) - 1)];
    spanEnd = *toc_.AudioIndex(track.end - 1) + 1;
  }
  if (!started_) pipeline_->Play(std::nullopt);
  started_ = true;
  feed_->JumpTo(audioIndex, spanEnd);
  playing_ = true;
  return kMciOk;
}

std::uint32_t CdAudioDevice::Stop() {
  if (Playing()) feed_->JumpTo(std::nullopt);
  playing_ = false;
  return kMciOk;
}

std::uint32_t CdAudioDevice::Status(const std::vector<std::string>& item, std::string& reply) {
  if (Is(item, {"mode"})) {
    reply = Playing() ? "playing" : "stopped";
    return kMciOk;
  }
  if (toc_.tracks.empty() || !Readable()) return kMciDeviceNotReady;
  if (Is(item, {"current", "track"})) {
    if (!toc_.HasAudio()) return kMciDeviceNotReady;  // a data disc has nothing to play
    reply = std::to_string(toc_.TrackAt(CurrentSector()));
  } else if (Is(item, {"number", "of", "tracks"})) {
    reply = std::to_string(toc_.TrackCount());
  } else if (item.size() == 3 && Is({item[0], item[1]}, {"position", "track"})) {
    const std::optional<long> track = WholeNumber(item[2]);
    if (!track || *track < 1 || *track > toc_.TrackCount()) return kMciOutOfRange;
    const CdTrack& named = toc_.tracks[static_cast<std::size_t>(*track - 1)];
    if (!named.audio) return kMciOutOfRange;
    reply = FormatCdPosition(toc_, named.start, format_);
  } else {
    return kMciUnrecognizedKeyword;
  }
  return kMciOk;
}

std::uint32_t CdAudioDevice::Set(const std::vector<std::string>& words) {
  if (words.size() != 3 || !Is({words[0], words[1]}, {"time", "format"})) return kMciUnrecognizedKeyword;
  if (SameWord(words[2], "tmsf"))
    format_ = CdTimeFormat::Tmsf;
  else if (SameWord(words[2], "msf"))
    format_ = CdTimeFormat::Msf;
  else
    return kMciBadTimeFormat;
  return kMciOk;
}

}  // namespace veloria::gst
