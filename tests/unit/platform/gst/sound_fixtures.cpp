/*
 * Makes the sound files and disc images the tests play, and records what the player sends to its
 * sink. The writers build on each other: single little-endian values, then whole WAV files, then
 * an MP3 encoded from such a WAV. The recorder hands out a factory for sinks whose callbacks add
 * buffers and count sinks under one mutex, while the tests read copies under the same mutex.
 * Eventually polls for results that arrive on other threads.
 */
#include "tests/unit/platform/gst/sound_fixtures.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace veloria::testing {
namespace {

// 588 frames of 4 bytes fill a 2352-byte sector, and 75 sectors make 44100 frames.
constexpr std::size_t kFramesPerSector = 588;

// Writes the lowest byte first whatever the host's byte order: 0x1234 in 2 bytes becomes 34 12.
// Higher bytes are dropped, which keeps negative samples right in two's complement.
void PutLe(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void WriteFrames(std::ofstream& out, const std::vector<std::int16_t>& frames) {
  for (std::int16_t value : frames)
    for (int channel = 0; channel < 2; ++channel) PutLe(out, static_cast<std::uint16_t>(value), 2);
}

}  // namespace

TempFolder::TempFolder() {
  // mkdtemp writes the final name over the X's, so it needs a modifiable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "veloria-sound-XXXXXX").string();
  folder_ = mkdtemp(pattern.data());
}

TempFolder::~TempFolder() { std::filesystem::remove_all(folder_); }

void WritePcmWav(const std::string& path, const PcmLayout& layout, std::uint32_t frames,
                 const std::function<std::int64_t(std::uint32_t)>& sample) {
  const auto frameBytes = static_cast<std::uint32_t>(layout.channels * layout.bytes);
  const std::uint32_t dataBytes = frames * frameBytes;
  std::ofstream out(path, std::ios::binary);
  out << "RIFF";
  // The RIFF size leaves out its own 8-byte header: 36 is 4 for WAVE, 24 for the format chunk and
  // 8 for the data chunk's header. 4410 frames of 4 bytes give 17640 + 36 = 17676.
  PutLe(out, 36 + dataBytes, 4);
  out << "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, static_cast<std::uint32_t>(layout.channels), 2);
  PutLe(out, static_cast<std::uint32_t>(layout.rate), 4);
  PutLe(out, static_cast<std::uint32_t>(layout.rate) * frameBytes, 4);
  PutLe(out, frameBytes, 2);
  PutLe(out, static_cast<std::uint32_t>(8 * layout.bytes), 2);
  out << "data";
  PutLe(out, dataBytes, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const std::int64_t value = sample(i);
    // Each channel gets the same value. One-byte samples are unsigned in WAV, so silence is stored
    // as 128.
    for (int channel = 0; channel < layout.channels; ++channel)
      PutLe(out, static_cast<std::uint32_t>(layout.bytes == 1 ? value + 128 : value), layout.bytes);
  }
}

void WriteWav(const std::string& path, const std::vector<std::int16_t>& frames) {
  WritePcmWav(path, {}, static_cast<std::uint32_t>(frames.size()), [&](std::uint32_t i) { return frames[i]; });
}

// An empty track stands for a data track of 75 sectors. Index times are minutes, seconds and
// sectors: after two tracks of 44100 frames the third starts at sector 150, written 00:02:00.
std::string WriteBinCue(const TempFolder& folder, const std::vector<std::vector<std::int16_t>>& tracks) {
  std::ofstream bin(folder.Path("disc.bin"), std::ios::binary);
  std::ofstream cue(folder.Path("disc.cue"));
  cue << "FILE \"disc.bin\" BINARY\n";
  std::size_t sector = 0;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const bool audio = !tracks[i].empty();
    char index[128];
    std::snprintf(index, sizeof index, "  TRACK %02zu %s\n    INDEX 01 %02zu:%02zu:%02zu\n", i + 1,
                  audio ? "AUDIO" : "MODE1/2352", sector / 4500, sector / 75 % 60, sector % 75);
    cue << index;
    // A data track's bytes would be a loud noise if they were ever played as sound.
    std::vector<std::int16_t> frames = audio ? tracks[i] : std::vector<std::int16_t>(75 * kFramesPerSector, 30000);
    // Fills the last sector with the track's last value, so that the next index falls on a sector
    // boundary: 600 frames become 1176.
    frames.resize((frames.size() + kFramesPerSector - 1) / kFramesPerSector * kFramesPerSector, frames.back());
    WriteFrames(bin, frames);
    sector += frames.size() / kFramesPerSector;
  }
  return folder.Path("disc.cue");
}

// Needs the lame program and returns false when it fails. The single quotes allow spaces in the
// name, but it must not contain a single quote itself.
bool WriteMp3(const TempFolder& folder, const std::string& name, const std::vector<std::int16_t>& frames) {
  const std::string wav = folder.Path(name + ".wav");
  WriteWav(wav, frames);
  const std::string command = "lame --quiet '" + wav + "' '" + folder.Path(name) + "'";
  return std::system(command.c_str()) == 0;
}

std::vector<std::int16_t> Constant(std::int16_t value, std::size_t frames) {
  return std::vector<std::int16_t>(frames, value);
}

GstMultimediaOptions SoundRecorder::Options(const std::string& cdImage) {
  GstMultimediaOptions options;
  options.cdImage = cdImage;
  // The factory keeps a pointer to this recorder, so the recorder must outlive the sinks made by
  // it. The fixed caps give OnHandoff its 4-byte frames, and sync=true makes the sink take buffers
  // at playing speed.
  options.audioSink = [this]() -> GstElement* {
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description(
        "capsfilter caps=audio/x-raw,format=S16LE,layout=interleaved,channels=2,rate=44100 ! "
        "fakesink name=out sync=true signal-handoffs=true",
        TRUE, &error);
    if (!bin) {
      g_clear_error(&error);
      return nullptr;
    }
    GstElement* out = gst_bin_get_by_name(GST_BIN(bin), "out");
    g_signal_connect(out, "handoff", G_CALLBACK(&SoundRecorder::OnHandoff), this);
    gst_object_unref(out);
    g_object_weak_ref(G_OBJECT(bin), &SoundRecorder::OnSinkGone, this);
    std::lock_guard lock(mutex_);
    ++liveSinks_;
    return bin;
  };
  return options;
}

void SoundRecorder::OnHandoff(GstElement*, GstBuffer* buffer, GstPad* pad, gpointer self) {
  auto* recorder = static_cast<SoundRecorder*>(self);
  Buffer record{GST_BUFFER_PTS(buffer), GST_CLOCK_TIME_NONE, GST_BUFFER_DURATION(buffer), {}};
  // Running time comes from the segment, so it can go on rising when a loop sets the timestamps
  // back. The segment belongs to the event and is read before the unref.
  if (GstEvent* event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0)) {
    const GstSegment* segment = nullptr;
    gst_event_parse_segment(event, &segment);
    record.running = gst_segment_to_running_time(segment, GST_FORMAT_TIME, record.pts);
    gst_event_unref(event);
  }
  GstMapInfo map;
  if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    // Takes the left channel, the first two bytes of each frame: E8 03 gives 1000.
    for (std::size_t i = 0; i + 4 <= map.size; i += 4)
      record.left.push_back(static_cast<std::int16_t>(map.data[i] | (map.data[i + 1] << 8)));
    gst_buffer_unmap(buffer, &map);
  }
  std::lock_guard lock(recorder->mutex_);
  recorder->buffers_.push_back(std::move(record));
}

void SoundRecorder::OnSinkGone(gpointer self, GObject*) {
  auto* recorder = static_cast<SoundRecorder*>(self);
  std::lock_guard lock(recorder->mutex_);
  --recorder->liveSinks_;
}

// Waits for the sinks to go, since their callbacks use this object.
SoundRecorder::~SoundRecorder() { SinksGone(); }

// The lock is taken anew for each look, so OnSinkGone can get in between.
bool SoundRecorder::SinksGone() const {
  return Eventually([this] { return LiveSinks() == 0; });
}

std::vector<SoundRecorder::Buffer> SoundRecorder::Buffers() const {
  std::lock_guard lock(mutex_);
  return buffers_;
}

std::size_t SoundRecorder::Count() const {
  std::lock_guard lock(mutex_);
  return buffers_.size();
}

std::size_t SoundRecorder::Frames() const {
  std::lock_guard lock(mutex_);
  std::size_t frames = 0;
  for (const Buffer& buffer : buffers_) frames += buffer.left.size();
  return frames;
}

// Drops silence only before the first sound, across buffers if need be: 0 0, then 0 5 0, then 0 7
// gives 5 0 0 7. Later silence stays, so gaps can be measured.
std::vector<std::int16_t> SoundRecorder::Heard() const {
  std::lock_guard lock(mutex_);
  std::vector<std::int16_t> samples;
  for (const Buffer& buffer : buffers_) {
    auto from = buffer.left.begin();
    if (samples.empty()) from = std::find_if(from, buffer.left.end(), [](std::int16_t value) { return value != 0; });
    samples.insert(samples.end(), from, buffer.left.end());
  }
  return samples;
}

int SoundRecorder::LiveSinks() const {
  std::lock_guard lock(mutex_);
  return liveSinks_;
}

// Checks at least once, even with a limit of zero, and a condition that is already true returns
// without sleeping.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace veloria::testing
