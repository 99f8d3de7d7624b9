/*
 * Checks how the GStreamer multimedia layer answers MCI command strings and sound file requests
 * that are refused or need no playback. The fixture builds the layer on a recorder's sink and a
 * disc image that was never written, then the tests compare codes, replies and error texts. Where
 * the recorder is consulted, it must have received no buffer and have no live sink left.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/gst/gst_multimedia.h"
#include "tests/unit/platform/gst/sound_fixtures.h"

namespace veloria {
namespace {

using testing::SoundRecorder;
using testing::TempFolder;

class GstMciTest : public ::testing::Test {
 protected:
  std::uint32_t Send(const std::string& command, std::string* reply = nullptr) {
    MciOutcome outcome = mci->SendMciString(command, 512);
    if (reply) *reply = outcome.reply;
    return outcome.code;
  }
  TempFolder folder;
  SoundRecorder recorder;
  // Declared last so that it is destroyed first: the sinks made through these options call back
  // into the recorder.
  std::unique_ptr<Multimedia> mci = MakeGstMultimedia(recorder.Options(folder.Path("missing.cue")));
};

TEST_F(GstMciTest, RefusedCommandsGiveDocumentedCodesWithDescriptions) {
  testing::WriteWav(folder.Path("tone.wav"), testing::Constant(100, 4410));
  { std::ofstream(folder.Path("text.mp3")) << "not a sound"; }
  // The first opens load GStreamer's decoding plugins, which may take longer than an open waits
  // for the decoder's verdict (and takes a file for playable when none came); later opens find
  // them loaded.
  ASSERT_TRUE(testing::Eventually([&] {
    const std::uint32_t code = Send("open \"" + folder.Path("text.mp3") + "\" type MPEGVideo Alias Loading");
    // Had the open passed, the alias would stay taken and the next try would get 289 instead of
    // 296.
    Send("close Loading");
    return code == 296;
  }));
  // The rows run in order on one layer. The refused opens must leave no alias behind, the open
  // with code 0 takes MP3Play for the rows after it, and once closed the name gives 263 again.
  // Aliases match whatever their letter case.
  const struct {
    std::string command;
    std::uint32_t code;
  } cases[] = {
      {"", 267},
      {"frobnicate cdaudio", 261},
      {"play MP3Play", 263},
      {"status cdaudio mode", 263},
      {"open cdaudio", 266},  // the image is missing
      {"open \"" + folder.Path("missing.mp3") + "\" type MPEGVideo Alias MP3Play", 275},
      {"open \"" + folder.Path("text.mp3") + "\" type MPEGVideo Alias MP3Play", 296},
      {"open \"" + folder.Path("tone.wav") + " type MPEGVideo Alias MP3Play", 294},
      {"open \"" + folder.Path("tone.wav") + "\" type MPEGVideo Alias MP3Play", 0},
      {"open \"" + folder.Path("tone.wav") + "\" type MPEGVideo alias mp3play", 289},
      {"open \"" + folder.Path("tone.wav") + "\" type MPEGVideo Alias", 273},
      {"open \"" + folder.Path("tone.wav") + "\" shareable", 259},
      {"open nothing", 263},
      {"status MP3Play length", 259},
      {"play mp3play from half", 282},
      {"play MP3Play from 0 to 10", 274},
      {"set MP3Play time format tmsf", 274},
      {"close MP3PLAY", 0},
      {"close MP3Play", 263},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Send(c.command), c.code) << c.command;
    if (c.code == 0) continue;
    const std::optional<std::string> text = mci->MciErrorString(c.code, 256);
    ASSERT_TRUE(text) << c.code;
    EXPECT_FALSE(text->empty()) << c.code;
  }
  EXPECT_EQ(mci->MciErrorString(1234, 256), std::nullopt);
  // The size counts the terminator, so 5 leaves room for four characters.
  EXPECT_EQ(mci->MciErrorString(263, 5), std::optional<std::string>("No d"));
  EXPECT_EQ(recorder.Count(), 0u);
  EXPECT_TRUE(recorder.SinksGone());
}

TEST_F(GstMciTest, ReplyMustFitItsBuffer) {
  testing::WriteWav(folder.Path("tone.wav"), testing::Constant(100, 4410));
  ASSERT_EQ(Send("open \"" + folder.Path("tone.wav") + "\" type MPEGVideo Alias MP3Play"), 0u);
  // The reply "stopped" needs eight places with its terminator: 8 fits, 7 gives 268 and no text.
  // With 0 the command still succeeds, without a reply.
  const struct {
    std::size_t capacity;
    std::uint32_t code;
    const char* reply;
  } cases[] = {{30, 0, "stopped"}, {8, 0, "stopped"}, {7, 268, ""}, {0, 0, ""}};
  for (const auto& c : cases) {
    const MciOutcome outcome = mci->SendMciString("status MP3Play mode", c.capacity);
    EXPECT_EQ(outcome.code, c.code) << c.capacity;
    EXPECT_EQ(outcome.reply, c.reply) << c.capacity;
  }
}

TEST_F(GstMciTest, SoundPlayerRefusesWhatItCannotPlay) {
  std::ofstream(folder.Path("text.wav")) << "not a sound";
  EXPECT_FALSE(mci->PlaySoundFile(folder.Path("missing.wav"), kSndAsync | kSndLoop));
  EXPECT_FALSE(mci->PlaySoundFile(folder.Path("text.wav"), kSndAsync | kSndLoop));
  EXPECT_FALSE(mci->PlaySoundFile(folder.Path("."), kSndAsync));
  // No file name at all is accepted, even with nothing playing.
  EXPECT_TRUE(mci->PlaySoundFile(std::nullopt, 0));
  EXPECT_EQ(recorder.Count(), 0u);
  EXPECT_TRUE(recorder.SinksGone());
  EXPECT_EQ(mci->WaveOutDeviceCount(), 1u);
}

}  // namespace
}  // namespace veloria
