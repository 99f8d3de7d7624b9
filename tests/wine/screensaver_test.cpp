// "Veloria.scr /s": the host and scene windows, the lights, the sprite file beside the program,
// a second start refused, and a real key press ending it all.
#include <gtest/gtest.h>

#include "tests/wine/test_windows.h"
#include "tests/wine/wine_harness.h"

namespace veloria::wine {
namespace {

constexpr Colour kMagenta = 0xFF00FF;

// Pixels that a light lit: clearly brighter than the black ground.
size_t LitPixels(const Image& shot) {
  size_t lit = 0;
  for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3)
    if (std::max({shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2]}) >= 48) ++lit;
  return lit;
}

size_t PixelsOf(const Image& shot, Colour colour) {
  size_t count = 0;
  for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3)
    if (((Colour{shot.rgb[i]} << 16) | (Colour{shot.rgb[i + 1]} << 8) | shot.rgb[i + 2]) == colour) ++count;
  return count;
}

TEST(ScreensaverTest, ShowsTheLightsUntilAKeyIsPressed) {
  ProgramFolder folder("screensaver");
  // Something on the desktop that the lights must cover.
  PlainWindow desktopWindow({500, 100, 300, 200}, kMagenta);
  PumpMessagesFor(300ms);

  ScrProcess saver(folder.Program(), "/s");
  ASSERT_TRUE(saver.started());
  ASSERT_TRUE(Eventually([] { return FindTopLevel("Veloria_Main1") != nullptr; }, 30s));
  ASSERT_TRUE(Eventually([] { return FindTopLevel("Veloria_Main2") != nullptr; }, 60s)) << "the scene never came";
  EXPECT_TRUE(Eventually([&] { return folder.Has("Veloria.bmp"); }, 10s));

  std::optional<Image> shot;
  const bool lightsShown = Eventually(
      [&] {
        shot = Screenshot();
        return shot && LitPixels(*shot) > shot->rgb.size() / 3 / 500;
      },
      30s);
  ASSERT_TRUE(shot) << "no screenshot";
  EXPECT_TRUE(lightsShown) << LitPixels(*shot) << " lit pixels";
  EXPECT_EQ(PixelsOf(*shot, kMagenta), 0u) << "the desktop shows through";

  // A second copy meanwhile ends at once and leaves the first one running.
  ScrProcess second(folder.Program(), "/s");
  EXPECT_EQ(second.WaitForExit(15s), std::optional<DWORD>(0));
  EXPECT_FALSE(saver.WaitForExit(0ms));
  EXPECT_TRUE(folder.Has("Veloria.bmp"));

  PressKey("space");
  EXPECT_EQ(saver.WaitForExit(15s), std::optional<DWORD>(0)) << "the key press did not end it";
  EXPECT_FALSE(folder.Has("Veloria.bmp"));
  EXPECT_EQ(FindTopLevel("Veloria_Main1"), nullptr);
  EXPECT_EQ(FindTopLevel("Veloria_Main2"), nullptr);
}

struct EndsAtOnceCase {
  const char* arguments;
  const char* runningCaption;  // a window of a running copy, or none
};

class EndsAtOnceTest : public ::testing::TestWithParam<EndsAtOnceCase> {};

TEST_P(EndsAtOnceTest, EndsWithoutShowingAWindow) {
  const EndsAtOnceCase& c = GetParam();
  ProgramFolder folder("ends-at-once");
  std::optional<PlainWindow> running;
  if (c.runningCaption) running.emplace(ScreenRect{0, 0, 50, 50}, 0x000000, c.runningCaption);

  ScrProcess scr(folder.Program(), c.arguments);
  ASSERT_TRUE(scr.started());
  EXPECT_EQ(scr.WaitForExit(15s), std::optional<DWORD>(0));
  for (const char* caption : {"Veloria_Main1", "Veloria_Main2", "Preview Window"}) {
    if (!c.runningCaption || std::string(caption) != c.runningCaption) {
      EXPECT_EQ(FindTopLevel(caption), nullptr) << caption;
    }
  }
  EXPECT_FALSE(folder.Has("Veloria.bmp"));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, EndsAtOnceTest,
                         ::testing::Values(EndsAtOnceCase{"/a 1234", nullptr}, EndsAtOnceCase{"S", nullptr},
                                           EndsAtOnceCase{"/p 0", nullptr}, EndsAtOnceCase{"/p", nullptr},
                                           EndsAtOnceCase{"/s", "Veloria_Main1"},
                                           EndsAtOnceCase{"/s", "<Veloria>"}));

}  // namespace
}  // namespace veloria::wine
