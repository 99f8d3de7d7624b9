// The program's own music: screensaver mode on a virtual X server of the test's own, an MP3 chosen
// in its settings file, played on a PulseAudio server of the test's own whose null sink is recorded.
// GoogleTest before Xlib: Xlib defines None as a macro.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/x11/window_lookup.h"
#include "settings/settings.h"
#include "tests/support/process.h"
#include "tests/support/pulse_server.h"
#include "tests/support/xvfb_server.h"
#include "tests/unit/platform/gst/sound_fixtures.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t kRate = 44100;
constexpr std::size_t kTenMs = kRate / 100;

// Half a second up from 200 to 800 Hz and down again, whole periods each way: played in a loop,
// its end joins its start without a step, and no 10 ms of it occur twice.
std::vector<std::int16_t> LoopTone() {
  std::vector<std::int16_t> samples;
  const std::size_t half = kRate / 4;
  for (const auto& [from, to] : {std::pair(200.0, 800.0), std::pair(800.0, 200.0)}) {
    for (std::size_t i = 0; i < half; ++i) {
      const double t = double(i) / kRate;
      const double phase = 2 * M_PI * (from * t + (to - from) * t * t / (2 * 0.25));
      samples.push_back(static_cast<std::int16_t>(std::lround(0.5 * 32767 * std::sin(phase))));
    }
  }
  return samples;
}

int LargestStep(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  int step = 0;
  for (std::size_t i = from + 1; i < std::min(to, samples.size()); ++i)
    step = std::max(step, std::abs(samples[i] - samples[i - 1]));
  return step;
}

bool Quiet(std::int16_t sample) { return std::abs(sample) < 8; }

std::size_t LongestSilence(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  std::size_t run = 0, longest = 0;
  for (std::size_t i = from; i < std::min(to, samples.size()); ++i) {
    run = Quiet(samples[i]) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// Where the tone's first 10 ms begin in the recording (to the MP3's coding error).
std::vector<std::size_t> StartsOf(const std::vector<std::int16_t>& recording, const std::vector<std::int16_t>& tone) {
  constexpr double kTolerance = 0.1;
  double energy = 0;
  for (std::size_t i = 0; i < kTenMs; ++i) energy += double(tone[i]) * tone[i];
  const double limit = kTolerance * kTolerance * energy;
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at + kTenMs <= recording.size(); ++at) {
    double error = 0;
    for (std::size_t i = 0; i < kTenMs && error <= limit; ++i) error += std::pow(double(recording[at + i]) - tone[i], 2);
    if (error > limit) continue;
    starts.push_back(at);
    at += kTenMs;
  }
  return starts;
}

enum class End { Key, Click, Sigterm };

std::ostream& operator<<(std::ostream& out, End end) {
  return out << (end == End::Key ? "key" : end == End::Click ? "click" : "sigterm");
}

class ProgramMusic : public ::testing::TestWithParam<End> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.running()) << "Xvfb did not start";
    ASSERT_TRUE(pulse_.running()) << "pulseaudio did not start";
    ASSERT_TRUE(testing::WriteMp3(folder_, "loop.mp3", tone_));
    program_ = testing::CopyIntoNewFolder(VELORIA_PROGRAM, "veloria-music-" + ::testing::PrintToString(GetParam()));
    std::ofstream ini(fs::path(program_).parent_path() / ini::kFileName, std::ios::binary);
    ini << "[" << ini::kSection << "]\r\n"
        << ini::kBgmKind << "=2\r\n"
        << ini::kBgmFile << "=" << folder_.Path("loop.mp3") << "\r\n";
  }
  void TearDown() override { fs::remove_all(fs::path(program_).parent_path()); }

  void EndIt(testing::Process& saver) {
    Display* d = x_.display();
    switch (GetParam()) {
      case End::Key:
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_space), True, CurrentTime);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_space), False, CurrentTime);
        break;
      case End::Click:
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        break;
      case End::Sigterm:
        saver.Signal(SIGTERM);
        break;
    }
    XSync(d, False);
  }

  testing::XvfbServer x_;
  testing::PulseServer pulse_;
  testing::TempFolder folder_;
  const std::vector<std::int16_t> tone_ = LoopTone();
  std::string program_;
};

// The MP3 repeats as the host's once-a-second check restarts it: each pass follows the one before
// without a gap. Then the screensaver ends: the music fades out, with no step between two samples
// larger than the tone's own.
TEST_P(ProgramMusic, TheMp3LoopsWithoutAGapAndFadesOutAtTheEnd) {
  testing::SinkRecording recording(pulse_);
  testing::Process saver(program_, {"/s"});
  const std::size_t passes = 4;
  ASSERT_TRUE(testing::Eventually([&] { return StartsOf(recording.Samples(), tone_).size() >= passes; }, 20s))
      << StartsOf(recording.Samples(), tone_).size() << " passes heard";
  ASSERT_TRUE(testing::Eventually([&] { return FindWindowTitled(x_.display(), "Veloria_Main2") != None; }, 10s));
  // Ended while the tone sounds: its latest 10 ms at the sink are not silent.
  ASSERT_TRUE(testing::Eventually(
      [&] {
        const std::vector<std::int16_t> samples = recording.Samples();
        return samples.size() > kTenMs && std::none_of(samples.end() - kTenMs, samples.end(), Quiet);
      },
      5s));
  const std::size_t endedAt = recording.Count();
  const auto asked = std::chrono::steady_clock::now();
  EndIt(saver);
  EXPECT_EQ(saver.WaitForExit(5s), 0);
  const auto took = std::chrono::steady_clock::now() - asked;
  // All that reached the server after the end: a tenth of a second of silence at the close.
  ASSERT_TRUE(testing::Eventually(
      [&] {
        const std::vector<std::int16_t> samples = recording.Samples();
        return samples.size() > endedAt + kRate / 10 && LongestSilence(samples, samples.size() - kRate / 10, SIZE_MAX) >= kRate / 10;
      },
      10s));
  const std::vector<std::int16_t> samples = recording.Samples();
  const std::vector<std::size_t> starts = StartsOf(samples, tone_);
  const std::size_t gap = LongestSilence(samples, starts.front(), endedAt);
  const int own = std::max(LargestStep(tone_, 0, SIZE_MAX), LargestStep(samples, starts.front() + kTenMs, endedAt));
  const int atTheEnd = LargestStep(samples, endedAt - kTenMs, SIZE_MAX);
  std::printf("%zu passes, longest silence %.1f ms; ended %lld ms after the %s; largest step at the end %d, the "
              "tone's own %d\n",
              starts.size(), gap * 1000.0 / kRate,
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
              ::testing::PrintToString(GetParam()).c_str(), atTheEnd, own);
  EXPECT_LT(gap, kRate / 50) << "no gap of 20 ms";
  EXPECT_LE(atTheEnd, own);
}

INSTANTIATE_TEST_SUITE_P(Ends, ProgramMusic, ::testing::Values(End::Key, End::Click, End::Sigterm),
                         [](const ::testing::TestParamInfo<End>& info) { return ::testing::PrintToString(info.param); });

}  // namespace
}  // namespace veloria
