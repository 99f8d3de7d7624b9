/*
 * Checks the background music from a CD, an MP3 file and a WAV file by the exact commands and
 * sound calls each operation sends. CD playback is driven by polling: a poll asks the device for
 * its state, restarts the music if needed and sets a flag that says whether to poll again. MP3
 * playback is repeated by a similar check of the mode, and WAV goes through the sound call and not
 * through command strings. Settings supply the file and the track to repeat. LastResult is preset,
 * as some operations store their result there and others must leave it alone.
 */
#include "music/veloria_bgm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/last_result.h"
#include "platform/null/null_multimedia.h"
#include "settings/settings.h"

namespace veloria {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The status queries of a poll, in the order they are sent.
constexpr char kTrack[] = "status cdaudio current track";
constexpr char kCount[] = "status cdaudio number of tracks";
constexpr char kMode[] = "status cdaudio mode";

class VeloriaBgmTest : public ::testing::Test {
 protected:
  void SetUp() override { LastResult = 12345; }
  Settings settings;
  NullMultimedia mci;
  VeloriaBgm bgm{settings, mci};
};

// Only the first command has an answer, so the second fails with 263. That LastResult holds 263
// and not 0 shows that the later result overwrites the earlier one.
TEST_F(VeloriaBgmTest, OpenAndStopCdSendTheirCommandsWithoutReply) {
  mci.answers["open cdaudio"] = {0, ""};
  bgm.OpenCd();
  EXPECT_EQ(LastResult, 263);  // the second result is the one kept
  bgm.StopCd();
  EXPECT_THAT(mci.sent, ElementsAre(NullMultimedia::Sent{"open cdaudio", 0},
                                    NullMultimedia::Sent{"set cdaudio time format tmsf", 0},
                                    NullMultimedia::Sent{"stop cdaudio", 0}, NullMultimedia::Sent{"close cdaudio", 0}));
}

// A poll gives up, sending nothing more, when the track or count reply contains "err" in any case,
// even with code 0 as in "tErRible", or when the track is no number while one is to be repeated.
// With repeat 0 it plays the whole disc again once the mode begins with "stopped". With repeat 3
// it goes back to track 3 if the disc has moved on to 4 or has stopped. A failed mode query is
// neither, so nothing is sent and polling goes on.
TEST_F(VeloriaBgmTest, PollFollowsTheStateTable) {
  const struct {
    const char* row;
    std::int16_t repeat;
    // Each outcome is the code and the reply the device gives.
    MciOutcome track, count, mode;
    std::size_t queries;             // how many of the three status queries are sent
    std::vector<std::string> after;  // what is sent after them
    bool keepPolling;
  } cases[] = {
      {"no device", 0, {276, ""}, {0, "3"}, {0, "playing"}, 1, {}, false},
      {"no device, repeat", 2, {276, ""}, {0, "3"}, {0, "playing"}, 1, {}, false},
      {"count fails", 0, {0, "1"}, {276, ""}, {0, "playing"}, 2, {}, false},
      {"err in any case", 0, {0, "tErRible"}, {0, "3"}, {0, "stopped"}, 1, {}, false},
      {"whole disc playing", 0, {0, "2"}, {0, "3"}, {0, "playing"}, 3, {}, true},
      {"whole disc stopped", 0, {0, "1"}, {0, "3"}, {0, "stopped"}, 3, {"play cdaudio"}, true},
      {"mode test is case-sensitive", 0, {0, "1"}, {0, "3"}, {0, "Stopped"}, 3, {}, true},
      {"first seven characters", 0, {0, "1"}, {0, "3"}, {0, "stopped!"}, 3, {"play cdaudio"}, true},
      {"mode query fails", 0, {0, "1"}, {0, "3"}, {276, ""}, 3, {}, true},
      {"repeat track playing", 3, {0, "3"}, {0, "5"}, {0, "playing"}, 3, {}, true},
      {"repeat, next track began", 3, {0, "4"}, {0, "5"}, {0, "playing"}, 3,
       {"status cdaudio position track 3", "play cdaudio from 03:00:00:00"}, true},
      {"repeat track stopped", 3, {0, " 3 "}, {0, "5"}, {0, "stopped"}, 3,
       {"status cdaudio position track 3", "play cdaudio from 03:00:00:00"}, true},
      {"track is no number", 3, {0, "three"}, {0, "5"}, {0, "playing"}, 3, {}, false},
      {"repeat track missing", 7, {0, "1"}, {0, "5"}, {0, "playing"}, 3,
       {"status cdaudio position track 7", "play cdaudio from Error:282"}, true},
  };
  for (const auto& c : cases) {
    // Each row gets its own device and settings, so the recorded commands are those of one poll.
    NullMultimedia device;
    device.answers = {{kTrack, c.track}, {kCount, c.count}, {kMode, c.mode},
                      {"status cdaudio position track 3", {0, "03:00:00:00"}},
                      {"status cdaudio position track 7", {282, ""}}};
    Settings record;
    record.BgmRepeat = c.repeat;
    VeloriaBgm music(record, device);
    music.PollCd();
    EXPECT_EQ(music.CdKeepPolling(), c.keepPolling) << c.row;

    std::vector<std::string> expected = {kTrack, kCount, kMode};
    // Cuts the list to the queries really sent: with 1, only the track query stays, as a failure
    // there skips the count and the mode.
    expected.resize(c.queries);
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_THAT(device.Commands(), ElementsAreArray(expected)) << c.row;
    if (c.queries == 3) {
      EXPECT_EQ(device.sent[2].capacity, 255u) << c.row;
    }
  }
}

// Two polls in the same state send the same four commands, so a restart is not remembered. The
// flag is worked out anew as well: it falls when the track query fails and rises again once the
// device answers.
TEST_F(VeloriaBgmTest, PollRemembersNothingButTheFlag) {
  mci.answers = {{kTrack, {0, "1"}}, {kCount, {0, "3"}}, {kMode, {0, "stopped"}}, {"play cdaudio", {0, ""}}};
  bgm.PollCd();
  bgm.PollCd();
  EXPECT_THAT(mci.Commands(), ElementsAre(kTrack, kCount, kMode, "play cdaudio", kTrack, kCount, kMode, "play cdaudio"));
  mci.answers[kTrack] = {276, ""};
  bgm.PollCd();
  EXPECT_FALSE(bgm.CdKeepPolling());
  mci.answers[kTrack] = {0, "1"};
  bgm.PollCd();
  EXPECT_TRUE(bgm.CdKeepPolling());
}

// A failed open sends no play. A path with a quotation mark sends nothing at all, as the mark
// would end the quoted path early and the rest would be read as part of the command.
TEST_F(VeloriaBgmTest, Mp3OpensQuotedPathThenPlays) {
  const struct {
    const char* path;
    std::uint32_t openCode;
    std::vector<std::string> sent;
  } cases[] = {
      {"C:\\My Music\\曲 1.mp3", 0,
       {"open \"C:\\My Music\\曲 1.mp3\" type MPEGVideo Alias MP3Play", "play MP3Play"}},
      {"C:\\missing.mp3", 275, {"open \"C:\\missing.mp3\" type MPEGVideo Alias MP3Play"}},
      {"C:\\a\" type waveaudio alias x \".mp3", 0, {}},
  };
  for (const auto& c : cases) {
    NullMultimedia device;
    // Commands without an answer succeed here, so the code of the open alone decides whether play
    // may follow.
    device.unknownCode = 0;
    for (const std::string& command : c.sent) device.answers[command] = {0, ""};
    if (!c.sent.empty()) device.answers[c.sent.front()] = {c.openCode, ""};
    Settings record;
    record.BgmFile = c.path;
    VeloriaBgm music(record, device);
    music.PlayMp3();
    EXPECT_THAT(device.Commands(), ElementsAreArray(c.sent)) << c.path;
  }
  EXPECT_EQ(LastResult, 12345);
}

// Playing means that the reply begins with "playing" in small letters, so "playing now" counts
// while "Playing", an empty reply and a failed query do not. In those cases the file is stopped
// and played from 0.
TEST_F(VeloriaBgmTest, RepeatRestartsFromZeroWhenNotPlaying) {
  const struct {
    MciOutcome mode;
    bool playing;
  } cases[] = {{{0, "playing"}, true},  {{0, "playing now"}, true}, {{0, "stopped"}, false},
               {{0, "Playing"}, false}, {{0, ""}, false},           {{263, ""}, false}};
  for (const auto& c : cases) {
    NullMultimedia device;
    device.answers["status MP3Play mode"] = c.mode;
    Settings record;
    VeloriaBgm music(record, device);
    EXPECT_EQ(music.IsMp3Playing(), c.playing) << c.mode.reply;
    music.RepeatMp3();
    // The first query comes from IsMp3Playing and the second from RepeatMp3, which asks the device
    // again.
    std::vector<NullMultimedia::Sent> expected = {{"status MP3Play mode", 30}, {"status MP3Play mode", 30}};
    if (!c.playing) expected.insert(expected.end(), {{"stop MP3Play", 0}, {"play MP3Play from 0", 0}});
    EXPECT_THAT(device.sent, ElementsAreArray(expected)) << c.mode.reply;
  }
}

// Neither command has an answer, so both fail: a failed stop must not keep the close from being
// sent.
TEST_F(VeloriaBgmTest, StopMp3StopsAndCloses) {
  bgm.StopMp3();
  EXPECT_THAT(mci.Commands(), ElementsAre("stop MP3Play", "close MP3Play"));
  EXPECT_EQ(LastResult, 12345);
}

// The device count is taken as signed: 0x80000000 is negative and plays nothing, just like 0.
// Otherwise LastResult takes the outcome of the sound call, 1 or 0.
TEST_F(VeloriaBgmTest, WavLoopsOnlyWithAWaveDevice) {
  settings.BgmFile = "C:\\Sounds\\loop.wav";
  const struct {
    std::uint32_t devices;
    bool played;
    std::int32_t lastResult;
  } cases[] = {{1, true, 1}, {2, false, 0}, {0, true, 12345}, {0x80000000u, true, 12345}};
  for (const auto& c : cases) {
    mci.sounds.clear();
    mci.waveDevices = c.devices;
    mci.playSoundResult = c.played;
    LastResult = 12345;
    bgm.PlayWav();
    EXPECT_EQ(LastResult, c.lastResult) << c.devices;
    // The preset value still standing means that no sound call was made.
    if (c.lastResult == 12345)
      EXPECT_TRUE(mci.sounds.empty()) << c.devices;
    else
      EXPECT_THAT(mci.sounds, ElementsAre(NullMultimedia::SoundCall{"C:\\Sounds\\loop.wav", 9})) << c.devices;
  }
  mci.playSoundResult = true;
  bgm.StopWav();
  // The last row played nothing, so the stop is the one call on record: no name and flags 0. Its
  // result is stored like that of a start.
  EXPECT_THAT(mci.sounds, ElementsAre(NullMultimedia::SoundCall{std::nullopt, 0}));
  EXPECT_EQ(LastResult, 1);
  EXPECT_TRUE(mci.sent.empty());
}

}  // namespace
}  // namespace veloria
