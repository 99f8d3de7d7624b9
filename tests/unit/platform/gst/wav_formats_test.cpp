#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/last_result.h"
#include "music/veloria_bgm.h"
#include "platform/gst/gst_multimedia.h"
#include "settings/settings.h"
#include "tests/unit/platform/gst/sound_fixtures.h"

namespace veloria {
namespace {

using testing::Eventually;
using testing::SoundRecorder;
using testing::TempFolder;

constexpr double kPitch = 441;      // hertz
constexpr double kAmplitude = 0.5;  // of full scale
constexpr double kSeconds = 0.5;

// A PCM WAV of the tone with an odd number of frames.
std::uint32_t PcmToneFrames(int rate) { return static_cast<std::uint32_t>(rate * kSeconds) | 1; }  // odd

// The frames of the file as sox counts them (a coded file holds whole blocks).
std::uint32_t SoxFrames(const std::string& path) {
  FILE* pipe = popen(("soxi -s '" + path + "'").c_str(), "r");
  unsigned frames = 0;
  if (pipe) {
    if (std::fscanf(pipe, "%u", &frames) != 1) frames = 0;
    pclose(pipe);
  }
  return frames;
}

void WritePcmTone(const std::string& path, int rate, int channels, int bytes) {
  const double full = static_cast<double>((1LL << (8 * bytes - 1)) - 1);
  testing::WritePcmWav(path, {rate, channels, bytes}, PcmToneFrames(rate), [&](std::uint32_t i) {
    return static_cast<std::int64_t>(std::lround(kAmplitude * std::sin(2 * M_PI * kPitch * i / rate) * full));
  });
}

struct WavCase {
  const char* name;
  int rate;
  int channels;
  int pcmBytes;          // a PCM file of ours, or 0 for sox's encoding below
  const char* encoding;  // sox -e
};

std::ostream& operator<<(std::ostream& out, const WavCase& c) { return out << c.name; }

class WavFormatTest : public ::testing::TestWithParam<WavCase>, protected testing::RecordedMusic {};

TEST_P(WavFormatTest, PlaysAtItsLevelAndPitchAndLoopsWithoutAGap) {
  const WavCase& c = GetParam();
  const std::string path = folder.Path(std::string(c.name) + ".wav");
  if (c.pcmBytes) {
    WritePcmTone(path, c.rate, c.channels, c.pcmBytes);
  } else {
    const std::string command = "sox -V0 -n -r " + std::to_string(c.rate) + " -c " + std::to_string(c.channels) +
                                " -e " + c.encoding + " '" + path + "' synth " + std::to_string(kSeconds) + " sine " +
                                std::to_string(kPitch) + " vol " + std::to_string(kAmplitude);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  settings.BgmFile = path;
  bgm.PlayWav();
  ASSERT_EQ(LastResult, 1);

  const std::size_t passes = 3;
  ASSERT_TRUE(Eventually([&] { return recorder.Frames() > passes * 44100 * kSeconds; }));
  const std::vector<std::int16_t> samples = recorder.Heard();  // the stop's fade left out
  bgm.StopWav();

  const std::vector<SoundRecorder::Buffer> buffers = recorder.Buffers();
  for (std::size_t i = 0; i < buffers.size(); ++i) {
    if (i > 0) {
      EXPECT_EQ(buffers[i].running, buffers[i - 1].running + buffers[i - 1].duration) << "buffer " << i;
    }
  }
  // The file's own quiet start and end (a decoder's first frame may start softly): the seam
  // between two passes may be as quiet as both together, and no longer than 5 ms beyond that.
  const std::uint32_t fileFrames = c.pcmBytes ? PcmToneFrames(c.rate) : SoxFrames(path);
  ASSERT_GT(fileFrames, 0u);
  const auto pass = static_cast<std::size_t>(fileFrames * 44100.0 / c.rate);
  const auto loud = [&](std::size_t i) { return std::abs(samples[i]) >= 1000; };
  std::size_t ownQuiet = 0;
  while (ownQuiet < pass && !loud(ownQuiet)) ++ownQuiet;
  // The pass length after resampling is known to a few frames: the next pass may begin before it.
  std::size_t end = pass;
  while (end > pass - 100 && loud(end - 1)) --end;
  for (std::size_t i = end; i > 0 && !loud(i - 1); --i) ++ownQuiet;
  const std::size_t from = ownQuiet + 441;
  double energy = 0;
  std::size_t crossings = 0, quiet = 0, longestQuiet = 0;
  bool high = samples[from] >= 0;
  for (std::size_t i = from; i < samples.size(); ++i) {
    energy += double(samples[i]) * samples[i];
    // Crossings with a little hysteresis, so that coding noise around zero is not counted.
    if (high ? samples[i] < -1000 : samples[i] > 1000) {
      high = !high;
      ++crossings;
    }
    quiet = loud(i) ? 0 : quiet + 1;
    longestQuiet = std::max(longestQuiet, quiet);
  }
  const double count = double(samples.size() - from);
  const double level = std::sqrt(energy / count) / 32768;
  const double pitch = crossings / 2.0 / (count / 44100);
  EXPECT_NEAR(level, kAmplitude / std::sqrt(2.0), 0.15 * kAmplitude) << c.name;
  EXPECT_NEAR(pitch, kPitch, 0.03 * kPitch) << c.name;
  EXPECT_LE(longestQuiet, ownQuiet + 44100 * 5 / 1000) << c.name << ": a gap of " << longestQuiet << " quiet frames";
}

INSTANTIATE_TEST_SUITE_P(Kinds, WavFormatTest,
                         ::testing::Values(WavCase{"pcm8_mono_11k_odd", 11025, 1, 1, nullptr},
                                           WavCase{"pcm16_mono_22k", 22050, 1, 2, nullptr},
                                           WavCase{"pcm24_stereo_48k", 48000, 2, 3, nullptr},
                                           WavCase{"pcm32_stereo_44k", 44100, 2, 4, nullptr},
                                           WavCase{"alaw", 8000, 1, 0, "a-law"}, WavCase{"mulaw", 8000, 1, 0, "u-law"},
                                           WavCase{"ima_adpcm", 22050, 1, 0, "ima-adpcm"},
                                           WavCase{"ms_adpcm", 22050, 2, 0, "ms-adpcm"},
                                           WavCase{"gsm", 8000, 1, 0, "gsm-full-rate"}),
                         [](const ::testing::TestParamInfo<WavCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veloria
