#include "platform/gst/cd_audio_device.h"

#include "platform/gst/mci_errors.h"
#include "platform/gst/mci_words.h"

namespace veloria::gst {
namespace {

constexpr gint64 kSectorsPerSecond = 75;
constexpr int kContinuousMode = 1;  // the whole disc as one stream

bool Is(const std::vector<std::string>& words, std::initializer_list<const char*> expected) {
  if (words.size() != expected.size()) return false;
  std::size_t i = 0;
  for (const char* word : expected)
    if (!SameWord(words[i++], word)) return false;
  return true;
}

}  // namespace

std::unique_ptr<CdAudioDevice> CdAudioDevice::Open(const std::string& source, bool image, AudioSinkFactory sink,
                                                   std::uint32_t& code) {
  code = kMciCannotLoadDriver;
  if (source.empty()) return nullptr;
  std::optional<CdToc> toc = ReadCdToc(source, image);
  if (!toc) return nullptr;
  GstElement* reader = gst_element_factory_make("cdiocddasrc", nullptr);
  if (reader) g_object_set(reader, "device", source.c_str(), "mode", kContinuousMode, nullptr);
  GstElement* pipeline = LinkedPipeline({reader, gst_element_factory_make("audioconvert", nullptr),
                                         gst_element_factory_make("audioresample", nullptr), sink()});
  if (!pipeline) return nullptr;
  code = kMciOk;
  return std::unique_ptr<CdAudioDevice>(new CdAudioDevice(source, std::move(*toc), std::make_unique<Pipeline>(pipeline)));
}

CdAudioDevice::CdAudioDevice(std::string source, CdToc toc, std::unique_ptr<Pipeline> pipeline)
    : source_(std::move(source)), toc_(std::move(toc)), pipeline_(std::move(pipeline)) {}

bool CdAudioDevice::Playing() {
  if (playing_ && pipeline_->Finished()) {
    // The end of the disc (or a disc that can no longer be read): back to its start, stopped.
    pipeline_->SetState(GST_STATE_READY);
    playing_ = false;
  }
  return playing_;
}

long CdAudioDevice::CurrentSector() {
  const long start = toc_.trackStarts.front();
  if (!Playing()) return start;
  const std::optional<gint64> position = pipeline_->Position();
  return position ? start + static_cast<long>(*position * kSectorsPerSecond / GST_SECOND) : start;
}

std::uint32_t CdAudioDevice::Play(const std::optional<std::string>& from) {
  if (toc_.trackStarts.empty()) return kMciDeviceNotReady;
  long sector = toc_.trackStarts.front();
  if (from) {
    const std::optional<long> named = ParseCdPosition(toc_, *from, format_);
    if (!named) return kMciOutOfRange;
    sector = *named;
  } else if (Playing()) {
    return kMciOk;
  }
  if (!pipeline_->SetState(GST_STATE_PAUSED) || !pipeline_->SeekTo((sector - toc_.trackStarts.front()) * GST_SECOND / kSectorsPerSecond) ||
      !pipeline_->SetState(GST_STATE_PLAYING)) {
    pipeline_->SetState(GST_STATE_READY);
    playing_ = false;
    return kMciHardware;
  }
  pipeline_->Finished();  // what ended before this play is no news
  playing_ = true;
  return kMciOk;
}

std::uint32_t CdAudioDevice::Stop() {
  pipeline_->SetState(GST_STATE_READY);
  playing_ = false;
  return kMciOk;
}

std::uint32_t CdAudioDevice::Status(const std::vector<std::string>& item, std::string& reply) {
  if (Is(item, {"mode"})) {
    reply = Playing() ? "playing" : "stopped";
    return kMciOk;
  }
  if (toc_.trackStarts.empty()) return kMciDeviceNotReady;
  if (Is(item, {"current", "track"})) {
    reply = std::to_string(toc_.TrackAt(CurrentSector()));
  } else if (Is(item, {"number", "of", "tracks"})) {
    reply = std::to_string(toc_.TrackCount());
  } else if (item.size() == 3 && Is({item[0], item[1]}, {"position", "track"})) {
    const std::optional<long> track = WholeNumber(item[2]);
    if (!track || *track < 1 || *track > toc_.TrackCount()) return kMciOutOfRange;
    reply = FormatCdPosition(toc_, toc_.trackStarts[static_cast<std::size_t>(*track - 1)], format_);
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
