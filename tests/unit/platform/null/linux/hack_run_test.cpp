// Hack mode from XScreenSaver's arguments to its end on the null platform: the lights drawn into the
// daemon's window until the window goes or the daemon asks the hack to end.
#include <gtest/gtest.h>

#include "platform/null/null_hack_mode.h"
#include "scene/scene_window.h"
#include "settings/settings.h"
#include "tests/unit/platform/null/lit_pixels.h"

namespace veloria {
namespace {

TEST(NullHackRun, DrawsTheLightsIntoTheWindowUntilAHacksEndComes) {
  for (std::function<void()> NullHack::Ends::*end : {&NullHack::Ends::windowGone, &NullHack::Ends::endRequest}) {
    NullPlatform platform;
    platform.forms.screen = {0, 0, 160, 120};
    platform.profile.files[IniPath(platform.files)][ini::kSection][ini::kLightCount] = "5";
    NullHack hack(platform);
    Settings settings;

    const std::string sprite = SpriteFilePath(platform.files);
    NullForm* window = nullptr;
    int litAtTheEnd = 0;
    platform.loop.Post(
        [&] {
          litAtTheEnd = testing::LitPixels(window->canvas->image);
          (hack.ends.*end)();
        },
        [&] {
          // After a minute of virtual time the end comes all the same: the test then fails, never hangs.
          window = platform.forms.forms.empty() ? nullptr : platform.forms.forms.back();
          return window && (window->framesShown >= 5 || platform.clock.ticks > 60000);
        });

    ASSERT_TRUE(hack.Run({"-window-id", "0x2a00003", "-lights", "3"}, settings));

    EXPECT_EQ(platform.program.ends, 1);
    EXPECT_GE(window->framesShown, 5);
    EXPECT_GT(litAtTheEnd, 0) << "the lights are in the window";
    EXPECT_EQ(settings.LightCount, 2) << "-lights 3 over the settings file's: the last light's index";
    EXPECT_FALSE(platform.files.CanOpenForReading(sprite)) << "no sprite file left";
    EXPECT_EQ(platform.forms.Find("Veloria_Main1"), nullptr) << "no host window, no intro";
  }
}

TEST(NullHackRun, ArgumentsOfTheWindowsCommandLineRunNoHack) {
  NullPlatform platform;
  NullHack hack(platform);
  Settings settings;
  EXPECT_FALSE(hack.Run({"/s"}, settings));
  EXPECT_TRUE(platform.forms.log.empty());
}

}  // namespace
}  // namespace veloria
