// A settings file that names a WAV file: the screensaver plays it in a loop through PlaySoundA
// while the lights run and stops it at the end. Wine's own trace of winmm shows the calls and
// the wave device that they open and close.
#include <gtest/gtest.h>

#include "settings/settings.h"
#include "tests/wine/wine_harness.h"

namespace veloria::wine {
namespace {

TEST(MusicTest, PlaysTheWavFileInALoopUntilTheEnd) {
  ProgramFolder folder("music");
  const std::string wav = folder.File("tone to loop.wav");
  folder.Write("tone to loop.wav", ToneWav());
  folder.Write(ini::kFileName,
               std::string("[") + ini::kSection + "]\r\n" + ini::kBgmKind + "=2\r\n" + ini::kBgmFile + "=" + wav + "\r\n");
  const std::string log = folder.File("winmm.log");

  // Started by Wine's own loader from a shell, so that Wine's trace of winmm goes to the log.
  UnixProcess saver("WINEDEBUG=+winmm /usr/bin/wine '" + UnixPath(folder.Program()) + "' /s 2>'" + UnixPath(log) + "'");
  ASSERT_TRUE(Eventually([] { return FindTopLevel("Veloria_Main2") != nullptr; }, 60s));
  const std::string playing = "SoundName=L\"" + AsTraced(wav) + "\"";
  EXPECT_TRUE(Eventually([&] { return ReadAll(log).find(playing) != std::string::npos; }, 10s)) << playing;
  std::string trace = ReadAll(log);
  // PlaySoundA(file, none, SND_ASYNC | SND_LOOP), and the wave device opened, still open now.
  EXPECT_NE(trace.find("hmod=0000000000000000 fdwSound=00000009"), std::string::npos);
  EXPECT_NE(trace.find("waveOutOpen"), std::string::npos);
  EXPECT_EQ(trace.find("waveOutClose"), std::string::npos) << "the sound stopped by itself";

  PressKey("space");
  ASSERT_EQ(saver.WaitForExit(15s), std::optional<int>(0));
  trace = ReadAll(log);
  // PlaySoundA(none, none, 0) at the end, which closes the wave device.
  const size_t stop = trace.find("pszSound='0000000000000000' hmod=0000000000000000 fdwSound=00000000");
  ASSERT_NE(stop, std::string::npos) << trace.substr(trace.size() > 3000 ? trace.size() - 3000 : 0);
  EXPECT_NE(trace.find("waveOutClose", stop), std::string::npos);
}

}  // namespace
}  // namespace veloria::wine
