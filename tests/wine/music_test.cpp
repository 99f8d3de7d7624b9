// A settings file that names a WAV file: the screensaver plays it in a loop through PlaySoundA
// while the lights run and stops it at the end. Wine's own trace of winmm shows the calls and
// the wave device that they open and close.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "settings/settings.h"
#include "tests/wine/wine_harness.h"

namespace veloria::wine {
namespace {

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Half a second of a 440 Hz tone, 16-bit mono PCM at 22050 Hz.
std::string ToneWav() {
  constexpr std::uint32_t rate = 22050, samples = rate / 2;
  std::string data;
  for (std::uint32_t i = 0; i < samples; ++i)
    PutLittleEndian(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate))), 2);
  std::string wav = "RIFF";
  PutLittleEndian(wav, static_cast<std::uint32_t>(36 + data.size()), 4);
  wav += "WAVEfmt ";
  PutLittleEndian(wav, 16, 4);
  PutLittleEndian(wav, 1, 2);  // PCM
  PutLittleEndian(wav, 1, 2);  // mono
  PutLittleEndian(wav, rate, 4);
  PutLittleEndian(wav, rate * 2, 4);
  PutLittleEndian(wav, 2, 2);
  PutLittleEndian(wav, 16, 2);
  wav += "data";
  PutLittleEndian(wav, static_cast<std::uint32_t>(data.size()), 4);
  return wav + data;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How Wine's trace writes a path: every backslash doubled.
std::string AsTraced(const std::string& path) {
  std::string traced;
  for (char c : path) traced += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return traced;
}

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
