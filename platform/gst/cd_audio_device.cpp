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
// is taken up at the frame where the piece being played when it was asked for has faded out.
class CdFeed final : public PcmFeed {
 public:
  CdFeed(CdToc toc, CdIo_t* cd) : toc_(std::move(toc)), cd_(cd, cdio_destroy) {}

  std::optional<std::size_t> Fill(std::uint64_t frame, std::span<std::uint8_t> out) override {
    std::lock_guard lock(mutex_);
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
  }

  // Plays from the audio sector on, or with nothing, silence (a stop).
  void JumpTo(std::optional<long> audioIndex) {
    std::lock_guard lock(mutex_);
    jump_ = audioIndex;
  }

  // The end of the disc was reached, and no new place asked for since.
  bool Ended() {
    std::lock_guard lock(mutex_);
    return ended_ && !jump_;
  }

  // The audio sector heard at the stream frame, or the latest place asked for when that is not
  // heard yet.
  long AudioIndexAt(std::uint64_t frame) {
    std::lock_guard lock(mutex_);
    if (jump_) return jump_->value_or(0);
    const Anchor& last = anchors_.back();
    const std::optional<std::uint64_t> audioFrame = AudioFrame(std::max(frame, last.frame));
    return static_cast<long>(audioFrame.value_or(0) / kFramesPerSector);
  }

 private:
  struct Anchor {
    std::uint64_t frame;                      // stream frame
    std::optional<std::uint64_t> audioFrame;  // frame of the audio tracks played there; none: silence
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
      const std::optional<std::uint64_t> audioFrame = AudioFrame(frame + written);
      const std::optional<long> sector =
          audioFrame ? toc_.DiscSector(static_cast<long>(*audioFrame / kFramesPerSector)) : std::nullopt;
      if (!sector) {  // silence, or the end of the audio
        if (audioFrame) ended_ = true;
        std::memset(out.data() + written * 4, 0, (wanted - written) * 4);
        return wanted;
      }
      if (*sector != cachedSector_) {
        if (cdio_read_audio_sector(cd_.get(), cached_, *sector) != DRIVER_OP_SUCCESS) {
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
  if (!started_) pipeline_->Play(std::nullopt);
  started_ = true;
  feed_->JumpTo(audioIndex);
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
