#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

constexpr std::size_t kSecond = 44100;

// The values that reached the sink, one entry per run of equal buffers' values; silence (the
// stream while nothing plays) and the pieces of a fade left out.
std::vector<std::int16_t> Runs(const std::vector<SoundRecorder::Buffer>& buffers, std::size_t from = 0) {
  std::vector<std::int16_t> runs;
  for (std::size_t i = from; i < buffers.size(); ++i) {
    const std::vector<std::int16_t>& left = buffers[i].left;
    if (left.empty() || left.front() == 0 || std::count(left.begin(), left.end(), left.front()) != std::ssize(left))
      continue;
    if (runs.empty() || runs.back() != left.front()) runs.push_back(left.front());
  }
  return runs;
}

bool Contains(const std::vector<std::int16_t>& runs, const std::vector<std::int16_t>& sequence) {
  return std::search(runs.begin(), runs.end(), sequence.begin(), sequence.end()) != runs.end();
}

class CdTest : public ::testing::Test {
 protected:
  std::string Query(const std::string& command) { return mci->SendMciString(command, 512).reply; }
  TempFolder folder;
  // One second per track, each track one constant value.
  std::string image = testing::WriteBinCue(
      folder, {testing::Constant(1000, kSecond), testing::Constant(2000, kSecond), testing::Constant(3000, kSecond)});
  SoundRecorder recorder;
  std::unique_ptr<Multimedia> mci = MakeGstMultimedia(recorder.Options(image));
};

TEST_F(CdTest, StatusFollowsTheDisc) {
  ASSERT_EQ(mci->SendMciString("open cdaudio", 0).code, 0u);
  ASSERT_EQ(mci->SendMciString("set cdaudio time format tmsf", 0).code, 0u);
  EXPECT_EQ(Query("status cdaudio number of tracks"), "3");
  EXPECT_EQ(Query("status cdaudio position track 2"), "02:00:00:00");
  EXPECT_EQ(mci->SendMciString("status cdaudio position track 4", 512).code, 282u);
  EXPECT_EQ(Query("status cdaudio mode"), "stopped");
  EXPECT_EQ(Query("status cdaudio current track"), "1");

  ASSERT_EQ(mci->SendMciString("play cdaudio", 0).code, 0u);
  EXPECT_EQ(Query("status cdaudio mode"), "playing");
  ASSERT_TRUE(Eventually([&] { return Query("status cdaudio current track") == "2"; }));
  ASSERT_TRUE(Eventually([&] { return Query("status cdaudio mode") == "stopped"; }));
  EXPECT_EQ(Query("status cdaudio current track"), "1");
  EXPECT_TRUE(Contains(Runs(recorder.Buffers()), {1000, 2000, 3000}));

  const std::size_t before = recorder.Count();
  ASSERT_EQ(mci->SendMciString("play cdaudio from " + Query("status cdaudio position track 3"), 0).code, 0u);
  EXPECT_EQ(Query("status cdaudio current track"), "3");
  // What ran on from the disc's start after its end fades out first: then track 3.
  ASSERT_TRUE(Eventually([&] { return Contains(Runs(recorder.Buffers(), before), {3000}); }));
  const std::vector<std::int16_t> after = Runs(recorder.Buffers(), before);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::int16_t v) { return v == 1000 || v == 3000; }))
      << ::testing::PrintToString(after);
  EXPECT_EQ(mci->SendMciString("play cdaudio from 04:00:00:00", 0).code, 282u);
}

// A disc of the table, played as the host plays it: OpenCd, then PollCd every 200 ms.
struct DiscCase {
  const char* name;
  std::vector<std::int16_t> tracks;  // each audio track's value; 0 is a data track
  std::int16_t repeat;               // BgmRepeat
  std::vector<std::int16_t> heard;   // values heard in this order (empty: silence)
  bool keepsPolling;                 // after the poll has seen the whole course
  std::int16_t again = 0;            // a value heard for more than two and a half tracks' length (repeated)
  std::size_t cutAfter = 0;          // once it plays, the image is cut after this many sectors
  std::int16_t never = 0;            // a value never heard (the track after the repeated one)

  bool HeardIn(const std::vector<SoundRecorder::Buffer>& buffers) const {
    if (heard.empty() || !Contains(Runs(buffers), heard)) return false;
    std::size_t frames = 0;
    for (const SoundRecorder::Buffer& buffer : buffers)
      if (!buffer.left.empty() && buffer.left.front() == again) frames += buffer.left.size();
    return again == 0 || frames > kSecond * 5 / 2;
  }
};

std::ostream& operator<<(std::ostream& out, const DiscCase& c) { return out << c.name; }

class DiscTest : public ::testing::TestWithParam<DiscCase> {};

TEST_P(DiscTest, PlaysAsThePollCommands) {
  const DiscCase& c = GetParam();
  TempFolder folder;
  std::vector<std::vector<std::int16_t>> tracks;
  for (std::int16_t value : c.tracks)
    tracks.push_back(value ? testing::Constant(value, kSecond) : std::vector<std::int16_t>{});
  const std::string image = testing::WriteBinCue(folder, tracks);
  SoundRecorder recorder;
  std::unique_ptr<Multimedia> mci = MakeGstMultimedia(recorder.Options(image));
  Settings settings;
  settings.BgmRepeat = c.repeat;
  VeloriaBgm bgm(settings, *mci);
  bgm.OpenCd();
  EXPECT_EQ(LastResult, 0);

  const auto course = std::chrono::steady_clock::now() + std::chrono::milliseconds(200 * 20);
  bool polling = true;
  // The host's timer: at most twenty polls, or until the expected course was heard.
  const bool done = Eventually(
      [&] {
        if (c.cutAfter && recorder.Count() > 0)
          std::filesystem::resize_file(folder.Path("disc.bin"), c.cutAfter * 2352);
        if (polling) {
          bgm.PollCd();
          polling = bgm.CdKeepPolling();
        }
        const bool whole = c.HeardIn(recorder.Buffers());
        return (whole && polling == c.keepsPolling) || std::chrono::steady_clock::now() > course;
      },
      std::chrono::seconds(15));
  ASSERT_TRUE(done);
  const std::vector<std::int16_t> runs = Runs(recorder.Buffers());
  if (c.heard.empty()) {
    EXPECT_EQ(recorder.Count(), 0u);
  } else {
    EXPECT_TRUE(c.HeardIn(recorder.Buffers())) << ::testing::PrintToString(runs);
  }
  EXPECT_EQ(std::count(runs.begin(), runs.end(), 30000), 0) << "a data track was played";
  if (c.never) {
    EXPECT_EQ(std::count(runs.begin(), runs.end(), c.never), 0) << ::testing::PrintToString(runs);
  }
  for (std::int16_t value : runs)
    EXPECT_TRUE(value == 0 || std::count(c.tracks.begin(), c.tracks.end(), value)) << value;
  EXPECT_EQ(polling, c.keepsPolling) << c.name;
  if (polling) bgm.StopCd();
  mci.reset();
  EXPECT_TRUE(recorder.SinksGone());
}

INSTANTIATE_TEST_SUITE_P(
    Discs, DiscTest,
    ::testing::Values(DiscCase{"audio_repeat_2", {1000, 2000, 3000}, 2, {2000}, true, 2000, 0, 3000},
                      DiscCase{"audio_whole_disc", {1000, 2000}, 0, {1000, 2000, 1000}, true},
                      DiscCase{"data_first_repeat_3", {0, 2000, 3000}, 3, {3000}, true, 3000},
                      DiscCase{"data_first_repeat_2", {0, 2000, 3000}, 2, {2000}, true, 2000, 0, 3000},
                      DiscCase{"data_first_repeat_the_data", {0, 2000, 3000}, 1, {}, true},
                      DiscCase{"audio_then_data_whole_disc", {1000, 2000, 0}, 0, {1000, 2000, 1000}, true},
                      DiscCase{"audio_then_data_repeat_2", {1000, 2000, 0}, 2, {2000}, true, 2000},
                      DiscCase{"data_only", {0, 0}, 0, {}, false},
                      DiscCase{"cut_short", {1000, 2000, 3000}, 0, {1000, 2000}, false, 0, 75 + 30}),
    [](const ::testing::TestParamInfo<DiscCase>& info) { return std::string(info.param.name); });

TEST(CdMissingTest, MissingImageStopsThePollInSilence) {
  TempFolder folder;
  SoundRecorder recorder;
  std::unique_ptr<Multimedia> mci = MakeGstMultimedia(recorder.Options(folder.Path("none.cue")));
  Settings settings;
  VeloriaBgm bgm(settings, *mci);
  bgm.OpenCd();
  EXPECT_NE(LastResult, 0);
  bgm.PollCd();
  EXPECT_FALSE(bgm.CdKeepPolling());
  EXPECT_TRUE(recorder.SinksGone());
  EXPECT_EQ(recorder.Count(), 0u);
}

// A sound file played through the real layer into a sink the test listens to.
class SoundFileTest : public ::testing::Test, protected testing::RecordedMusic {};

// The passes heard: runs of sound between silences, each as long as it lasted.
std::vector<std::size_t> Passes(const std::vector<std::int16_t>& samples) {
  std::vector<std::size_t> passes;
  std::size_t quiet = 0;
  for (std::int16_t value : samples) {
    if (std::abs(value) < 100) {
      ++quiet;
      continue;
    }
    if (passes.empty() || quiet > kSecond / 100)
      passes.push_back(1);
    else
      passes.back() += quiet + 1;  // a quiet moment inside a pass belongs to it
    quiet = 0;
  }
  return passes;
}

// A tone of whole periods, loud from its first sample, so that a gap before or inside a pass shows.
std::vector<std::int16_t> SquareTone(std::size_t frames) {
  std::vector<std::int16_t> tone(frames);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>(i % 100 < 50 ? 8000 : -8000);
  return tone;
}

// The check of the host (RepeatMp3) restarts an ended MP3 from 0: it goes on from the sound that
// ran on from the start, so the passes follow each other without a gap.
TEST_F(SoundFileTest, AnEndedMp3RestartedFromZeroGoesOnWithoutAGap) {
  const std::vector<std::int16_t> tone = SquareTone(kSecond / 2);
  ASSERT_TRUE(testing::WriteMp3(folder, "tone 1.mp3", tone));
  settings.BgmFile = folder.Path("tone 1.mp3");
  bgm.PlayMp3();
  for (int restart = 0; restart < 2; ++restart) {
    ASSERT_TRUE(Eventually([&] { return !bgm.IsMp3Playing(); }));
    bgm.RepeatMp3();
    EXPECT_TRUE(bgm.IsMp3Playing());
  }
  ASSERT_TRUE(Eventually([&] { return recorder.Heard().size() > 3 * tone.size(); }));
  const std::vector<std::size_t> passes = Passes(recorder.Heard());
  EXPECT_EQ(passes.size(), 1u) << ::testing::PrintToString(passes);
  bgm.StopMp3();
  EXPECT_TRUE(recorder.SinksGone());
}

// Nobody restarts the ended MP3: what ran on from its start fades out after about one and a half
// seconds, and a restart after that plays it again.
TEST_F(SoundFileTest, AnEndedMp3NobodyRestartsFallsSilent) {
  const std::vector<std::int16_t> tone = SquareTone(kSecond / 2);
  ASSERT_TRUE(testing::WriteMp3(folder, "tone.mp3", tone));
  settings.BgmFile = folder.Path("tone.mp3");
  // The sink has heard the end of a pass: silence after it.
  const auto heardTheEnd = [&] {
    const std::vector<std::int16_t> heard = recorder.Heard();
    return heard.size() > kSecond / 50 && std::all_of(heard.end() - kSecond / 50, heard.end(),
                                                      [](std::int16_t value) { return std::abs(value) < 100; });
  };
  bgm.PlayMp3();
  EXPECT_TRUE(bgm.IsMp3Playing());
  ASSERT_TRUE(Eventually([&] { return !bgm.IsMp3Playing() && heardTheEnd(); }));
  bgm.RepeatMp3();
  EXPECT_TRUE(bgm.IsMp3Playing());
  bgm.RepeatMp3();  // still playing: not restarted
  ASSERT_TRUE(
      Eventually([&] { return Passes(recorder.Heard()).size() == 2 && recorder.Heard().size() > 3 * kSecond; }));
  const std::vector<std::size_t> passes = Passes(recorder.Heard());
  ASSERT_EQ(passes.size(), 2u) << ::testing::PrintToString(passes);
  const std::size_t runOn = kSecond * 3 / 2 + kSecond / 33;
  EXPECT_NEAR(double(passes[0]), double(tone.size() + runOn), kSecond / 100.0);
  EXPECT_GE(double(passes[1]), double(tone.size()) - kSecond / 100.0) << "the restart plays the whole sound";

  bgm.StopMp3();
  EXPECT_TRUE(recorder.SinksGone());
  EXPECT_NE(bgm.Channel().QueryMci("status MP3Play mode").find("Error:"), std::string::npos);
}

TEST_F(SoundFileTest, MissingMp3StaysSilent) {
  settings.BgmFile = folder.Path("missing.mp3");
  bgm.PlayMp3();
  bgm.RepeatMp3();
  EXPECT_FALSE(bgm.IsMp3Playing());
  bgm.StopMp3();
  EXPECT_EQ(recorder.Count(), 0u);
  EXPECT_TRUE(recorder.SinksGone());
}

TEST_F(SoundFileTest, WavLoopsWithoutAGap) {
  // A ramp that never repeats inside one pass, so each sample shows where it came from.
  std::vector<std::int16_t> ramp(kSecond / 2);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(1 + i % 30000);
  testing::WriteWav(folder.Path("loop.wav"), ramp);
  settings.BgmFile = folder.Path("loop.wav");

  bgm.PlayWav();
  EXPECT_EQ(LastResult, 1);
  ASSERT_TRUE(Eventually([&] { return recorder.Frames() > ramp.size() * 3; }));
  const std::vector<std::int16_t> heard = recorder.Heard();
  for (std::size_t frame = 0; frame < heard.size(); ++frame)
    ASSERT_EQ(heard[frame], ramp[frame % ramp.size()]) << frame;
  const std::vector<SoundRecorder::Buffer> buffers = recorder.Buffers();
  for (std::size_t i = 0; i < buffers.size(); ++i) {
    if (i > 0) {
      EXPECT_EQ(buffers[i].running, buffers[i - 1].running + buffers[i - 1].duration) << "buffer " << i;
    }
  }

  bgm.StopWav();
  EXPECT_EQ(LastResult, 1);
  EXPECT_TRUE(recorder.SinksGone());
}

TEST_F(SoundFileTest, MissingWavLeavesAZeroResult) {
  settings.BgmFile = folder.Path("missing.wav");
  bgm.PlayWav();
  EXPECT_EQ(LastResult, 0);
  bgm.StopWav();
  EXPECT_EQ(recorder.Count(), 0u);
}

}  // namespace
}  // namespace veloria
