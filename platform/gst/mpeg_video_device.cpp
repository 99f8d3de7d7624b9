/*
 * Plays one sound file as an MCI device, with positions counted in frames of the decoded feed.
 * Opening starts the decoding and builds the pipeline, but sound is requested only at the first
 * play. From then on the pipeline keeps running, and later plays and stops only move or silence
 * the feed. The end is noticed when a command asks for the state, not when it happens.
 */
#include "platform/gst/mpeg_video_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/gst/mci_errors.h"
#include "platform/gst/mci_words.h"

namespace veloria::gst {
namespace {

// How long "open" waits for the decoder to show that it can decode the file (it needs no sound
// output for that).
constexpr auto kOpenVerdict = std::chrono::milliseconds(150);

}  // namespace

// Without O_NONBLOCK, opening a FIFO would wait for a writer. The type is checked on the open
// descriptor, so it belongs to the file actually opened.
bool ReadableFile(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) return false;
  struct stat info {};
  const bool regular = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
  close(file);
  return regular;
}

std::unique_ptr<MpegVideoDevice> MpegVideoDevice::Open(const std::string& path, const AudioOutputs& outputs,
                                                       std::uint32_t& code) {
  code = kMciFileNotFound;
  if (!ReadableFile(path)) return nullptr;
  code = kMciInvalidFile;
  auto feed = std::make_shared<SoundFeed>(AtEnd::RunOn);
  feed->Decode(path);
  // Only a definite false refuses the file.
  if (feed->AwaitVerdict(kOpenVerdict) == false) return nullptr;
  std::unique_ptr<Pipeline> pipeline = MakePcmPipeline(feed->Format(), feed, outputs);
  code = kMciOk;
  return std::unique_ptr<MpegVideoDevice>(new MpegVideoDevice(feed, std::move(pipeline)));
}

MpegVideoDevice::~MpegVideoDevice() {
  // AwaitEnd needs the feed ended first, or it would wait out its whole limit. A pipeline never
  // started has no end to wait for.
  if (started_) {
    feed_->End();
    pipeline_->AwaitEnd(kLongestEnd);
  }
  feed_->Cancel();
}

// Changes state: it turns a finished feed or failed pipeline into atEnd_, so callers test it
// before reading atEnd_.
bool MpegVideoDevice::Playing() {
  if (playing_ && (feed_->Ended() || pipeline_->Failed())) {
    playing_ = false;
    atEnd_ = true;
  }
  return playing_;
}

void MpegVideoDevice::PlayFrom(std::uint64_t frame) {
  feed_->PlayFrom(frame);
  if (!started_) pipeline_->Play(std::nullopt);
  started_ = true;
  playing_ = true;
  atEnd_ = false;
}

std::uint32_t MpegVideoDevice::Play(const std::optional<std::string>& from) {
  if (from) {
    const std::optional<long> milliseconds = WholeNumber(*from);
    if (!milliseconds || *milliseconds > kLongestMilliseconds) return kMciOutOfRange;
    // The sound ended and runs on from its start: a restart there goes on with it, without a gap.
    if (*milliseconds == 0 && !Playing() && atEnd_ && feed_->GoOnFromTheStart()) {
      playing_ = true;
      atEnd_ = false;
      return kMciOk;
    }
    // Multiplied before dividing to keep fractions of a second: 1500 ms at 44100 Hz gives frame
    // 66150.
    PlayFrom(static_cast<std::uint64_t>(*milliseconds) * static_cast<std::uint64_t>(feed_->Format().rate) / 1000);
  } else if (!Playing() && !atEnd_) {  // at the end there is nothing left to play
    PlayFrom(resumeAt_);
  }
  return kMciOk;
}

std::uint32_t MpegVideoDevice::Stop() {
  if (Playing()) {
    // Read before the feed is silenced, for a later play without "from".
    resumeAt_ = feed_->Position().value_or(0);
    feed_->PlayFrom(std::nullopt);
  }
  playing_ = false;
  return kMciOk;
}

std::uint32_t MpegVideoDevice::Status(const std::vector<std::string>& item, std::string& reply) {
  if (item.size() != 1 || !SameWord(item[0], "mode")) return kMciUnrecognizedKeyword;
  reply = Playing() ? "playing" : "stopped";
  return kMciOk;
}

std::uint32_t MpegVideoDevice::Set(const std::vector<std::string>&) { return kMciUnsupportedFunction; }

}  // namespace veloria::gst
