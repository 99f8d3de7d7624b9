// The Linux music layer as the program uses it (the desktop's default output, autoaudiosink) on a
// PulseAudio server of the test's own: what reaches its null sink is recorded at the monitor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "music/veloria_bgm.h"
#include "platform/gst/gst_multimedia.h"
#include "settings/settings.h"
#include "tests/support/pulse_server.h"
#include "tests/unit/platform/gst/sound_fixtures.h"

namespace veloria {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::Eventually;
using testing::PulseServer;
using testing::SinkRecording;
using testing::TempFolder;

constexpr std::size_t kRate = 44100;
constexpr std::size_t kTenMs = kRate / 100;

// A tone rising from low to high over its length, starting at phase 0: its first samples are small,
// so any cut into it is a jump, and its first 10 ms occur nowhere else in it.
std::vector<std::int16_t> Sweep(double fromHertz, double toHertz, double amplitude, std::size_t frames) {
  std::vector<std::int16_t> samples(frames);
  const double seconds = double(frames) / kRate;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = double(i) / kRate;
    const double phase = 2 * M_PI * (fromHertz * t + (toHertz - fromHertz) * t * t / (2 * seconds));
    samples[i] = static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(phase)));
  }
  return samples;
}

// Up from fromHertz to toHertz over half the frames and down again, whole periods each way (when
// the frequencies allow it): the end joins the start without a step, as a sound made to loop does.
std::vector<std::int16_t> UpAndDown(double fromHertz, double toHertz, double amplitude, std::size_t frames) {
  std::vector<std::int16_t> samples = Sweep(fromHertz, toHertz, amplitude, frames / 2);
  const std::vector<std::int16_t> down = Sweep(toHertz, fromHertz, amplitude, frames - frames / 2);
  samples.insert(samples.end(), down.begin(), down.end());
  return samples;
}

int LargestStep(const std::vector<std::int16_t>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  int step = 0;
  for (std::size_t i = from + 1; i < std::min(to, samples.size()); ++i)
    step = std::max(step, std::abs(samples[i] - samples[i - 1]));
  return step;
}

// Every place in the recording where the first 10 ms of the source begin (within the tolerance
// of the codec), found from scratch at each onset of sound after silence or anywhere at all.
std::vector<std::size_t> StartsOf(const std::vector<std::int16_t>& recording, const std::vector<std::int16_t>& source,
                                  double tolerance) {
  std::vector<std::size_t> starts;
  double sourceEnergy = 0;
  for (std::size_t i = 0; i < kTenMs; ++i) sourceEnergy += double(source[i]) * source[i];
  for (std::size_t at = 0; at + kTenMs <= recording.size(); ++at) {
    double error = 0;
    for (std::size_t i = 0; i < kTenMs && error <= tolerance * tolerance * sourceEnergy; ++i) {
      const double d = double(recording[at + i]) - source[i];
      error += d * d;
    }
    if (error > tolerance * tolerance * sourceEnergy) continue;
    starts.push_back(at);
    at += kTenMs;
  }
  return starts;
}

std::size_t LongestSilence(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  std::size_t run = 0, longest = 0;
  for (std::size_t i = from; i < std::min(to, samples.size()); ++i) {
    run = std::abs(samples[i]) < 8 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The layer with every call timed.
class TimedMultimedia final : public Multimedia {
 public:
  explicit TimedMultimedia(std::unique_ptr<Multimedia> layer) : layer_(std::move(layer)) {}
  ~TimedMultimedia() override {
    const auto start = Clock::now();
    layer_.reset();
    Note("destruction", start);
  }

  MciOutcome SendMciString(const std::string& command, std::size_t capacity) override {
    const auto start = Clock::now();
    MciOutcome outcome = layer_->SendMciString(command, capacity);
    Note(command, start);
    return outcome;
  }
  std::optional<std::string> MciErrorString(std::uint32_t code, std::size_t capacity) override {
    const auto start = Clock::now();
    std::optional<std::string> text = layer_->MciErrorString(code, capacity);
    Note("error text", start);
    return text;
  }
  std::uint32_t WaveOutDeviceCount() override {
    const auto start = Clock::now();
    const std::uint32_t count = layer_->WaveOutDeviceCount();
    Note("wave output count", start);
    return count;
  }
  bool PlaySoundFile(const std::optional<std::string>& name, std::uint32_t flags) override {
    const auto start = Clock::now();
    const bool played = layer_->PlaySoundFile(name, flags);
    Note(name ? "play sound " + *name : "stop sound", start);
    return played;
  }

  struct Longest {
    std::chrono::microseconds time{0};
    std::string call;
  };
  static Longest& longest() {
    static Longest value;
    return value;
  }

 private:
  static void Note(const std::string& call, Clock::time_point start) {
    const auto time = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    if (time > longest().time) longest() = {time, call};
  }
  std::unique_ptr<Multimedia> layer_;
};

class SoundServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pulse.running()) << "pulseaudio did not start"; }

  std::string Mp3(const std::string& name, const std::vector<std::int16_t>& frames) {
    EXPECT_TRUE(testing::WriteMp3(folder, name, frames));
    return folder.Path(name);
  }
  // Calls step every period until the condition holds or the limit is reached, as the host's timer.
  static bool Drive(const std::function<void()>& step, std::chrono::milliseconds period,
                    const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    auto next = Clock::now(), check = next;
    while (Clock::now() < end) {
      if (Clock::now() >= check) {
        if (condition()) return true;
        check += 100ms;
      }
      if (Clock::now() >= next) {
        step();
        next += period;
      }
      std::this_thread::sleep_for(5ms);
    }
    return condition();
  }

  PulseServer pulse;
  TempFolder folder;
  Settings settings;
};

// The wave outputs are the server's sinks, counted by asking the server: with a second sink there
// are at least two (a count that does not come in time is taken as one).
TEST_F(SoundServerTest, TheWaveOutputsAreTheServersSinks) {
  const std::string load = "pactl --server=unix:" + pulse.Socket() + " load-module module-null-sink sink_name=second";
  ASSERT_EQ(std::system((load + " >/dev/null").c_str()), 0);
  const auto layer = MakeGstMultimedia({});
  EXPECT_TRUE(Eventually([&] { return layer->WaveOutDeviceCount() >= 2; }, 10s));
}

// Each route as the host drives it, against a server that hangs from the start and one that hangs
// while the music plays; the longest call of the layer is measured.
TEST_F(SoundServerTest, NoCallOfTheLayerWaitsForAHungServer) {
  const std::string mp3 = Mp3("tone.mp3", Sweep(200, 800, 0.5, kRate));
  testing::WriteWav(folder.Path("tone.wav"), Sweep(200, 800, 0.5, kRate));
  const std::string image = testing::WriteBinCue(folder, {Sweep(200, 800, 0.5, kRate), Sweep(300, 600, 0.3, kRate)});
  for (const bool hungWhilePlaying : {false, true}) {
    SCOPED_TRACE(hungWhilePlaying ? "hung while playing" : "hung from the start");
    SinkRecording recording(pulse);
    GstMultimediaOptions options;
    options.cdImage = image;
    auto mci = std::make_unique<TimedMultimedia>(MakeGstMultimedia(options));
    VeloriaBgm bgm(settings, *mci);
    const auto hang = [&] {
      if (hungWhilePlaying) {
        ASSERT_TRUE(Eventually([&] { return LongestSilence(recording.Samples(), 0, SIZE_MAX) < recording.Count(); }, 10s))
            << "the music reached the server";
      }
      pulse.Stop();
    };
    if (!hungWhilePlaying) pulse.Stop();

    settings.BgmFile = mp3;
    bgm.PlayMp3();
    if (hungWhilePlaying) hang();
    Drive([&] { bgm.RepeatMp3(); }, 100ms, [] { return false; }, 1500ms);
    bgm.StopMp3();

    if (hungWhilePlaying) pulse.Continue();
    settings.BgmFile = folder.Path("tone.wav");
    bgm.PlayWav();
    if (hungWhilePlaying) hang();
    bgm.StopWav();
    bgm.PlayWav();
    bgm.StopWav();

    if (hungWhilePlaying) pulse.Continue();
    settings.BgmRepeat = 1;
    bgm.OpenCd();
    if (hungWhilePlaying) hang();
    Drive([&] { bgm.PollCd(); }, 50ms, [] { return false; }, 1500ms);
    bgm.StopCd();
    mci.reset();
    pulse.Continue();
  }
  const TimedMultimedia::Longest longest = TimedMultimedia::longest();
  std::printf("longest call of the layer: %.1f ms (%s)\n", longest.time.count() / 1000.0, longest.call.c_str());
  // The bound the layer keeps; AddressSanitizer makes every call of ours and GStreamer's slower.
#ifdef __SANITIZE_ADDRESS__
  EXPECT_LT(longest.time, 2 * 250ms) << longest.call;
#else
  EXPECT_LT(longest.time, 250ms) << longest.call;
#endif
}

// What this process writes to stderr from now on, kept in a file of its own until it is destroyed.
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int file = mkstemp(path_.data());
    dup2(file, 2);
    close(file);
  }
  ~StderrCapture() {
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    unlink(path_.c_str());
  }
  std::string Text() const {
    std::fflush(stderr);
    std::ifstream in(path_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  int saved_ = -1;
  std::string path_ = (std::filesystem::temp_directory_path() / "veloria-stderr-XXXXXX").string();
};

// What a restart sounds like at the sink: each start of the source found again in the recording,
// the largest step around it, and the silence between passes.
struct Restarts {
  std::vector<std::size_t> starts;
  int largestJump = 0;  // around the starts after the first
};

Restarts Measure(const std::vector<std::int16_t>& samples, const std::vector<std::int16_t>& source, double tolerance) {
  Restarts restarts{StartsOf(samples, source, tolerance)};
  for (std::size_t i = 1; i < restarts.starts.size(); ++i)
    restarts.largestJump = std::max(restarts.largestJump,
                                    LargestStep(samples, restarts.starts[i] - kTenMs, restarts.starts[i] + kTenMs));
  return restarts;
}

// The host's check restarts the ended MP3 every time (RepeatMp3 each second): each pass follows the
// one before without a gap and without a step at the seam.
TEST_F(SoundServerTest, AnMp3StartsAgainAtItsFirstSampleOnEveryPass) {
  const std::vector<std::int16_t> tone = UpAndDown(200, 800, 0.5, kRate / 2);
  settings.BgmFile = Mp3("tone.mp3", tone);
  std::unique_ptr<Multimedia> mci = MakeGstMultimedia();
  VeloriaBgm bgm(settings, *mci);
  SinkRecording recording(pulse);
  bgm.PlayMp3();
  const double tolerance = 0.1;  // the coding error of the MP3
  const std::size_t passes = 4;
  // The host's 1000 ms timer.
  ASSERT_TRUE(Drive([&] { bgm.RepeatMp3(); }, 1000ms,
                    [&] { return StartsOf(recording.Samples(), tone, tolerance).size() >= passes; }, 20s))
      << StartsOf(recording.Samples(), tone, tolerance).size() << " passes heard";
  bgm.StopMp3();
  const std::vector<std::int16_t> samples = recording.Samples();
  const Restarts restarts = Measure(samples, tone, tolerance);
  // The decoded tone's own largest step, over its first pass.
  const std::size_t first = restarts.starts[0];
  const int own = LargestStep(samples, first, first + tone.size());
  const std::size_t silence = LongestSilence(samples, restarts.starts.front(), restarts.starts.back());
  std::printf("MP3: %zu passes; largest step at a restart %d, the tone's own %d; longest silence %.1f ms\n",
              restarts.starts.size(), restarts.largestJump, own, silence * 1000.0 / kRate);
  EXPECT_LE(restarts.largestJump, own);
  EXPECT_LT(silence, kRate / 50) << "no gap of 20 ms";
}

struct DiscCase {
  const char* name;
  std::int16_t repeat;  // BgmRepeat
  std::size_t heard;    // the track whose start is looked for (from 1)
  std::size_t other;    // a track never heard (0: none)
};

std::ostream& operator<<(std::ostream& out, const DiscCase& c) { return out << c.name; }

class CdRestartTest : public SoundServerTest, public ::testing::WithParamInterface<DiscCase> {};

// A two-track disc polled every 200 ms as the host
// does: the repeated track begins at its first sample each time, right after its end, without a
// gap and without any of the other track; the disc starts again right after its end.
TEST_P(CdRestartTest, TheTrackStartsAgainAtItsFirstSample) {
  const DiscCase& c = GetParam();
  // One second each (whole sectors), up and down in whole periods: a track played in a loop joins
  // its end to its start without a step, as the disc's end joins the first track.
  const std::vector<std::vector<std::int16_t>> tracks = {UpAndDown(200, 800, 0.5, kRate), UpAndDown(300, 600, 0.3, kRate)};
  const std::string image = testing::WriteBinCue(folder, tracks);
  GstMultimediaOptions options;
  options.cdImage = image;
  std::unique_ptr<Multimedia> mci = MakeGstMultimedia(options);
  settings.BgmRepeat = c.repeat;
  VeloriaBgm bgm(settings, *mci);
  SinkRecording recording(pulse);
  bgm.OpenCd();
  const std::vector<std::int16_t>& track = tracks[c.heard - 1];
  const std::size_t passes = 4;
  ASSERT_TRUE(Drive([&] { bgm.PollCd(); }, 200ms,
                    [&] { return StartsOf(recording.Samples(), track, 0.02).size() >= passes; }, 20s))
      << StartsOf(recording.Samples(), track, 0.02).size() << " starts heard";
  EXPECT_TRUE(bgm.CdKeepPolling());
  bgm.StopCd();
  const std::vector<std::int16_t> samples = recording.Samples();
  const Restarts restarts = Measure(samples, track, 0.02);
  const int own = std::max(LargestStep(tracks[0]), LargestStep(tracks[1]));
  const std::size_t silence = LongestSilence(samples, restarts.starts.front(), restarts.starts.back());
  std::printf("%s: %zu starts; largest step at a restart %d, the disc's own %d; longest silence %.1f ms\n", c.name,
              restarts.starts.size(), restarts.largestJump, own, silence * 1000.0 / kRate);
  EXPECT_LE(restarts.largestJump, own);
  EXPECT_LT(silence, kRate / 50) << "no gap of 20 ms";
  if (c.other) {
    EXPECT_TRUE(StartsOf(samples, tracks[c.other - 1], 0.02).empty()) << "track " << c.other << " heard";
  }
}

INSTANTIATE_TEST_SUITE_P(Discs, CdRestartTest,
                         ::testing::Values(DiscCase{"first_track_repeated", 1, 1, 2}, DiscCase{"last_track_repeated", 2, 2, 1},
                                           DiscCase{"whole_disc", 0, 1, 0}),
                         [](const ::testing::TestParamInfo<DiscCase>& info) { return std::string(info.param.name); });

bool Sounds(const SinkRecording& recording) {
  const std::vector<std::int16_t> samples = recording.Samples();
  return LongestSilence(samples, 0, samples.size()) < samples.size();
}

enum class Route { Mp3, Wav, Cd };

std::ostream& operator<<(std::ostream& out, Route route) {
  return out << (route == Route::Mp3 ? "mp3" : route == Route::Wav ? "wav" : "cd");
}

// The sound server goes away while an MP3 plays, and none comes back: the layer looks for one
// again now and then, and none of that reaches stderr (the session's log of the desktop).
TEST_F(SoundServerTest, ALostServerLeavesStderrQuiet) {
  struct Tries {
    std::mutex mutex;
    std::vector<std::pair<std::string, bool>> list;  // kind, opened
  };
  const auto tries = std::make_shared<Tries>();
  GstMultimediaOptions options;
  options.outputTried = [tries](const std::string& kind, bool opened) {
    std::lock_guard lock(tries->mutex);
    tries->list.emplace_back(kind, opened);
  };
  const auto count = [&] {
    std::lock_guard lock(tries->mutex);
    return tries->list.size();
  };
  settings.BgmFile = Mp3("tone.mp3", Sweep(200, 800, 0.5, kRate));
  std::unique_ptr<Multimedia> mci = MakeGstMultimedia(options);
  VeloriaBgm bgm(settings, *mci);
  const auto tick = [&] { bgm.RepeatMp3(); };
  {
    SinkRecording recording(pulse);
    bgm.PlayMp3();
    ASSERT_TRUE(Drive(tick, 1000ms, [&] { return Sounds(recording); }, 10s)) << "heard";
  }
  const StderrCapture errors;
  const std::size_t before = count();
  pulse.Kill();
  // Three looks for a PulseAudio server after it went away, each in vain.
  const auto looks = [&] {
    std::lock_guard lock(tries->mutex);
    return std::count_if(tries->list.begin() + static_cast<std::ptrdiff_t>(before), tries->list.end(),
                         [](const auto& tried) { return tried.first == "pulsesink" && !tried.second; });
  };
  ASSERT_TRUE(Drive(tick, 1000ms, [&] { return looks() >= 3; }, 20s)) << looks() << " looks";
  bgm.StopMp3();
  {
    std::lock_guard lock(tries->mutex);
    for (std::size_t i = before; i < tries->list.size(); ++i)
      std::printf("tried %s: %s\n", tries->list[i].first.c_str(), tries->list[i].second ? "opened" : "failed");
  }
  EXPECT_EQ(errors.Text(), "");
}

// Each route of the music, as the host plays it.
class RouteTest : public SoundServerTest, public ::testing::WithParamInterface<Route> {
 protected:
  // The layer, and the tone played on the route: the tick of the host's timer for it in tick.
  void Start(const std::vector<std::int16_t>& tone) {
    const Route route = GetParam();
    GstMultimediaOptions options;
    if (route == Route::Cd) options.cdImage = testing::WriteBinCue(folder, {tone});
    mci = MakeGstMultimedia(options);
    bgm = std::make_unique<VeloriaBgm>(settings, *mci);
    if (route == Route::Mp3) {
      settings.BgmFile = Mp3("tone.mp3", tone);
      bgm->PlayMp3();
      tick = [&] { bgm->RepeatMp3(); };
    } else if (route == Route::Wav) {
      settings.BgmFile = folder.Path("tone.wav");
      testing::WriteWav(settings.BgmFile, tone);
      bgm->PlayWav();
    } else {
      bgm->OpenCd();
      tick = [&] { bgm->PollCd(); };
      period = 200ms;
    }
  }
  // As the host window stops the route when it closes.
  void StopMusic() {
    const Route route = GetParam();
    if (route == Route::Mp3) bgm->StopMp3();
    if (route == Route::Wav) bgm->StopWav();
    if (route == Route::Cd) bgm->StopCd();
  }

  std::unique_ptr<Multimedia> mci;
  std::unique_ptr<VeloriaBgm> bgm;
  std::function<void()> tick = [] {};
  std::chrono::milliseconds period = 1000ms;
};

// The sound server ends (as in a crash) and a new one starts: each route, driven by the host's
// timer as usual, is heard again on the new server.
TEST_P(RouteTest, TheMusicPlaysAgainOnANewServer) {
  Start(Sweep(200, 800, 0.5, kRate));
  {
    SinkRecording before(pulse);
    ASSERT_TRUE(Drive(tick, period, [&] { return Sounds(before); }, 10s)) << "heard on the first server";
  }
  pulse.Kill();
  ASSERT_TRUE(pulse.Start());
  SinkRecording after(pulse);
  pulse.Publish();
  const auto back = Clock::now();
  ASSERT_TRUE(Drive(tick, period, [&] { return Sounds(after); }, 10s)) << "heard on the new server";
  const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back);
  std::printf("%s: heard %lld ms after the new server could be found\n", ::testing::PrintToString(GetParam()).c_str(),
              static_cast<long long>(silent.count()));
  EXPECT_LT(silent, 2s);
  EXPECT_TRUE(GetParam() != Route::Cd || bgm->CdKeepPolling());
}

// The music stops in the middle of a wave (the host window closes): what reaches the server fades
// out, with no step between two samples larger than the tone's own.
TEST_P(RouteTest, AStopFadesOut) {
  const std::vector<std::int16_t> tone = Sweep(300, 300, 0.5, 2 * kRate);
  Start(tone);
  SinkRecording recording(pulse);
  // So many frames of the tone heard.
  const auto heardFor = [&](std::size_t frames) {
    const std::vector<std::int16_t> samples = recording.Samples();
    return std::count_if(samples.begin(), samples.end(), [](std::int16_t v) { return std::abs(v) > 1000; }) >
           std::ptrdiff_t(frames / 2);
  };
  ASSERT_TRUE(Drive(tick, period, [&] { return heardFor(kRate * 3 / 10); }, 10s)) << "the tone is heard";
  const std::size_t stoppedAt = recording.Count();
  StopMusic();
  // Everything after the stop heard: a tenth of a second of silence at the end.
  ASSERT_TRUE(Eventually(
      [&] {
        const std::vector<std::int16_t> samples = recording.Samples();
        return samples.size() > stoppedAt + kRate / 10 && LongestSilence(samples, samples.size() - kRate / 10, SIZE_MAX) >= kRate / 10;
      },
      10s));
  const std::vector<std::int16_t> samples = recording.Samples();
  // The tone's own steps, as made and as heard from 10 ms after it began to the stop (an MP3's
  // coding changes them a little).
  const std::size_t began = static_cast<std::size_t>(
      std::find_if(samples.begin(), samples.end(), [](std::int16_t v) { return std::abs(v) > 100; }) - samples.begin());
  const int own = std::max(LargestStep(tone), LargestStep(samples, began + kTenMs, stoppedAt));
  const int atTheStop = LargestStep(samples, stoppedAt - kTenMs, SIZE_MAX);
  std::printf("%s: largest step after the stop %d, the tone's own %d\n", ::testing::PrintToString(GetParam()).c_str(),
              atTheStop, own);
  EXPECT_LE(atTheStop, own);
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteTest, ::testing::Values(Route::Mp3, Route::Wav, Route::Cd),
                         [](const ::testing::TestParamInfo<Route>& info) { return ::testing::PrintToString(info.param); });

}  // namespace
}  // namespace veloria
