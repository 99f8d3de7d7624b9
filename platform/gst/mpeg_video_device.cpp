#include "platform/gst/mpeg_video_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/gst/mci_errors.h"
#include "platform/gst/mci_words.h"

namespace veloria::gst {
namespace {

// How long "open" waits for the file to show that it can be decoded; a sound output that does not
// answer in that time (a hung sound server) does not hold the open up.
constexpr auto kOpenVerdict = std::chrono::milliseconds(200);

}  // namespace

bool ReadableFile(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) return false;
  struct stat info {};
  const bool regular = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
  close(file);
  return regular;
}

std::unique_ptr<MpegVideoDevice> MpegVideoDevice::Open(const std::string& path, AudioSinkFactory sink,
                                                       std::uint32_t& code) {
  code = kMciFileNotFound;
  if (!ReadableFile(path)) return nullptr;
  code = kMciInvalidFile;
  gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
  GstElement* playbin = uri ? gst_element_factory_make("playbin", nullptr) : nullptr;
  GstElement* audio = playbin ? sink() : nullptr;
  if (!audio) {
    g_free(uri);
    if (playbin) gst_object_unref(playbin);
    return nullptr;
  }
  g_object_set(playbin, "uri", uri, "audio-sink", audio, "video-sink", gst_element_factory_make("fakesink", nullptr),
               nullptr);
  g_free(uri);
  auto pipeline = std::make_unique<Pipeline>(playbin, audio);
  pipeline->Preroll();
  if (pipeline->AwaitPrerolled(kOpenVerdict) == false) return nullptr;
  code = kMciOk;
  return std::unique_ptr<MpegVideoDevice>(new MpegVideoDevice(std::move(pipeline)));
}

bool MpegVideoDevice::Playing() {
  if (playing_ && (pipeline_->Ended() || pipeline_->Failed())) {
    playing_ = false;
    atEnd_ = true;
  }
  return playing_;
}

std::uint32_t MpegVideoDevice::Play(const std::optional<std::string>& from) {
  if (from) {
    const std::optional<long> milliseconds = WholeNumber(*from);
    if (!milliseconds || *milliseconds > kLongestMilliseconds) return kMciOutOfRange;
    pipeline_->Play(static_cast<GstClockTime>(*milliseconds) * GST_MSECOND);
    atEnd_ = false;
  } else if (Playing() || atEnd_) {
    return kMciOk;  // playing on, or at the end where there is nothing left to play
  } else {
    pipeline_->Play(std::nullopt);
  }
  playing_ = true;
  return kMciOk;
}

std::uint32_t MpegVideoDevice::Stop() {
  if (Playing()) pipeline_->Pause();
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
