// Sound files made by the tests (16-bit stereo at 44.1 kHz, both channels alike) and a sink that
// records what reaches it.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "music/veloria_bgm.h"
#include "platform/gst/gst_multimedia.h"
#include "settings/settings.h"

namespace veloria::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

 private:
  std::filesystem::path folder_;
};

// How the samples of a PCM WAV file are laid out; bytes is the sample size (1 is stored unsigned).
struct PcmLayout {
  int rate = 44100;
  int channels = 2;
  int bytes = 2;
};
// A PCM WAV file of the frames, every channel of frame i given sample(i) (a signed value of the
// sample size), without a pad byte after a data chunk of odd size.
void WritePcmWav(const std::string& path, const PcmLayout& layout, std::uint32_t frames,
                 const std::function<std::int64_t(std::uint32_t)>& sample);
// 16-bit stereo at 44.1 kHz, one value per sample frame.
void WriteWav(const std::string& path, const std::vector<std::int16_t>& frames);
// A BIN/CUE image (disc.cue, disc.bin) with one audio track per list; each track a whole number
// of 2352-byte sectors. An empty list is a data track (MODE1/2352) of one second. Gives the .cue path.
std::string WriteBinCue(const TempFolder& folder, const std::vector<std::vector<std::int16_t>>& tracks);
// An MP3 of the frames, through lame; false when it cannot be made.
bool WriteMp3(const TempFolder& folder, const std::string& name, const std::vector<std::int16_t>& frames);

std::vector<std::int16_t> Constant(std::int16_t value, std::size_t frames);

class SoundRecorder {
 public:
  struct Buffer {
    GstClockTime pts;      // stream time
    GstClockTime running;  // running time of its start
    GstClockTime duration;
    std::vector<std::int16_t> left;
  };

  // Waits until every sink it made is gone: the layer takes its pipelines down on their own threads.
  ~SoundRecorder();

  GstMultimediaOptions Options(const std::string& cdImage = {});
  std::vector<Buffer> Buffers() const;
  std::size_t Count() const;
  std::size_t Frames() const;  // sample frames recorded, all buffers together
  // The left channel from the first sound on (a stream may begin with silence).
  std::vector<std::int16_t> Heard() const;
  int LiveSinks() const;
  // True once no sink it made is left (the layer releases them on their own threads).
  bool SinksGone() const;

 private:
  static void OnHandoff(GstElement*, GstBuffer* buffer, GstPad* pad, gpointer self);
  static void OnSinkGone(gpointer self, GObject*);

  mutable std::mutex mutex_;
  std::vector<Buffer> buffers_;
  int liveSinks_ = 0;
};

// The program's music (VeloriaBgm) on the real layer, playing into a recorder the test listens to.
struct RecordedMusic {
  TempFolder folder;
  SoundRecorder recorder;
  std::unique_ptr<Multimedia> mci = MakeGstMultimedia(recorder.Options());
  Settings settings;
  VeloriaBgm bgm{settings, *mci};
};

// Polls the condition every 20 ms until it holds; false when it did not within the limit.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(15));

}  // namespace veloria::testing
