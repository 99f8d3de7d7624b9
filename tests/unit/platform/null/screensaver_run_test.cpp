// Screensaver mode from its command line to its end on the null platform: the desktop snapshot and
// the intro, the lights, a key that ends it, and nothing left behind.
#include <gtest/gtest.h>

#include "platform/null/null_modes.h"
#include "scene/scene_window.h"
#include "settings/settings.h"
#include "tests/unit/platform/null/lit_pixels.h"

namespace veloria {
namespace {

TEST(NullScreensaverRun, ShowsTheIntroThenTheLightsUntilAKeyEndsItAndLeavesNoSpriteFile) {
  for (const char* commandLine : {"/s", "/S 1234", ""}) {
    SCOPED_TRACE(commandLine);
    NullPlatform platform;
    platform.forms.screen = {0, 0, 160, 120};
    platform.forms.refreshRate = 60;
    NullModes modes(platform);
    Settings settings;

    const std::string sprite = SpriteFilePath(platform.files);
    NullForm* scene = nullptr;
    int litAtTheKey = 0;
    bool spriteAtTheKey = false;
    platform.loop.Post(
        [&] {
          litAtTheKey = testing::LitPixels(scene->canvas->image);
          spriteAtTheKey = platform.files.CanOpenForReading(sprite);
          scene->PressKey();
        },
        [&] {
          // After a minute of virtual time the key comes all the same: the test then fails, never hangs.
          scene = platform.forms.Find("Veloria_Main2");
          return scene && (scene->framesShown >= 5 || platform.clock.ticks > 60000);
        });

    ASSERT_EQ(modes.Run(commandLine, settings), AfterMain::RunEventLoop);

    EXPECT_EQ(platform.forms.log,
              (std::vector<std::string>{"Veloria_Main1 placed", "desktop copied 160x120", "Veloria_Main1 shown",
                                        "Veloria_Main2 placed", "Veloria_Main2 shown", "program ended"}));
    EXPECT_EQ(platform.program.ends, 1);
    EXPECT_GE(scene->framesShown, 5);
    EXPECT_GT(litAtTheKey, 0) << "the lights are on the screen";
    EXPECT_TRUE(spriteAtTheKey) << "the sprite file is there while the scene runs";
    EXPECT_FALSE(platform.files.CanOpenForReading(sprite)) << "and gone at the end";
    EXPECT_EQ(platform.user.cursorCounter, 0) << "the cursor shows as before";
  }
}

TEST(NullScreensaverRun, AnotherCopyRunningEndsItBeforeAnyWindow) {
  NullPlatform platform;
  platform.user.windows.insert("Veloria_Main2");
  NullModes modes(platform);
  Settings settings;
  EXPECT_EQ(modes.Run("/s", settings), AfterMain::EndNow);
  EXPECT_TRUE(platform.forms.log.empty());
  EXPECT_EQ(platform.user.cursorCounter, 0);
}

}  // namespace
}  // namespace veloria
