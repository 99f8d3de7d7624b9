/*
 * Runs the music code against the real Windows multimedia calls. MciChannel turns commands into
 * codes and texts, and VeloriaBgm plays fixture files through it or through PlaySound. Failures
 * are read from the returned text or from the shared LastResult, which later calls overwrite.
 */
#include "platform/win32/multimedia_win32.h"

#include <gtest/gtest.h>

#include <string>

#include "core/last_result.h"
#include "music/veloria_bgm.h"
#include "settings/settings.h"

namespace veloria {
namespace {

// The fixture folder of the build, as a Windows path on the drive that maps the root.
std::string Fixture(const std::string& name) {
  std::string path = std::string("Z:") + VELORIA_MUSIC_FIXTURES + "/" + name;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

TEST(Win32MultimediaTest, ChannelGivesCodesAndDescriptions) {
  Win32Multimedia multimedia;
  MciChannel channel(multimedia);
  std::string text;
  EXPECT_EQ(channel.SendMci("frobnicate cdaudio", text), 261);  // MCIERR_UNRECOGNIZED_COMMAND
  EXPECT_FALSE(text.empty());
  // The text must be the system's own description, not the fallback for a missing one.
  EXPECT_NE(text, "Error (文字列が取れません)");
  const std::string answer = channel.QueryMci("status MP3Play mode");  // no such alias is open
  EXPECT_NE(LastResult, 0);
  EXPECT_EQ(answer, "Error:" + std::to_string(LastResult));
  // An empty command gives -1.
  EXPECT_EQ(channel.QueryMci(""), "Error:-1");
}

TEST(Win32MultimediaTest, Mp3OpensAndPlaysUnderItsAlias) {
  Win32Multimedia multimedia;
  // Playing needs at least one sound output, so the test stops here without one.
  ASSERT_GE(multimedia.WaveOutDeviceCount(), 1u);
  Settings settings;
  settings.BgmFile = Fixture("tone.mp3");
  VeloriaBgm bgm(settings, multimedia);
  bgm.PlayMp3();
  EXPECT_TRUE(bgm.IsMp3Playing());
  bgm.RepeatMp3();
  EXPECT_TRUE(bgm.IsMp3Playing());
  bgm.StopMp3();
  // Stopping also closes the alias, so asking for its mode is an error again.
  EXPECT_NE(bgm.Channel().QueryMci("status MP3Play mode").find("Error:"), std::string::npos);

  settings.BgmFile = Fixture("missing.mp3");
  bgm.PlayMp3();
  EXPECT_FALSE(bgm.IsMp3Playing());
}

TEST(Win32MultimediaTest, WavLoopsThroughPlaySound) {
  Win32Multimedia multimedia;
  Settings settings;
  settings.BgmFile = Fixture("tone.wav");
  VeloriaBgm bgm(settings, multimedia);
  // A value that differs from the expected 1, so PlayWav has to set it.
  LastResult = 12345;
  bgm.PlayWav();
  EXPECT_EQ(LastResult, 1);
  bgm.StopWav();
  EXPECT_EQ(LastResult, 1);
}

}  // namespace
}  // namespace veloria
