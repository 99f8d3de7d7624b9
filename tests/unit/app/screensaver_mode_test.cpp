// One screensaver run from the host window's load to the program's end, on fakes.
#include "app/screensaver_mode.h"

#include <gtest/gtest.h>

#include "platform/multimedia.h"
#include "platform/null/null_user.h"
#include "settings/settings.h"
#include "tests/unit/app/scene_run_fakes.h"

namespace veloria {
namespace {

// Holds the settings, the fakes and the mode under test. The mode works on the fakes' own objects,
// so it is declared last: it is built after them and destroyed before them.
class ScreensaverRun : public ::testing::Test {
 protected:
  ScreensaverRun() {
    settings_.BgmKind = 2;
    settings_.BgmFile = "/music/rain.wav";
    user_.cursorCounter = -1;  // start-up hid the cursor in mode S
  }
  // The host window is the first form and the scene the second. The size test comes first, so that
  // the index is valid before the scene exists.
  bool SceneShown() const { return fakes_.forms.forms.size() == 2 && fakes_.forms.forms[1]->shown; }

  Settings settings_;
  testing::SceneRunFakes fakes_;
  NullUser user_;
  ScreensaverMode mode_{ScreensaverPlatform{fakes_.Platform(), user_}};
};

// Loading the host window only starts the music and arms a timer. The single Tick then runs the
// intro, the scene and the teardown before it returns, so the test can act in between only through
// the onDoEvents hook.
TEST_F(ScreensaverRun, FromTheSnapshotThroughTheIntroToTheLightsUntilAKeyEndsIt) {
  mode_.LoadHostWindow(settings_, "S");
  ASSERT_NE(fakes_.mci, nullptr);
  ASSERT_EQ(fakes_.mci->sounds.size(), 1u);
  EXPECT_EQ(fakes_.mci->sounds[0].name, "/music/rain.wav") << "the music starts with the host window";

  int framesOfTheScene = 0;
  bool spriteWhileRunning = false;
  fakes_.loop.onDoEvents = [&] {
    if (!SceneShown()) return;  // the intro's slide
    spriteWhileRunning = fakes_.SpriteExists();
    // The key arrives on the fifth pass. A frame loop that went on after the teardown would raise
    // the count past 5, which the last expectation would catch.
    if (++framesOfTheScene == 5) fakes_.forms.forms[1]->onKeyOrButton();
  };
  ASSERT_TRUE(fakes_.loop.Tick(1));  // the host's one-shot timer: intro, frame, scene

  // The desktop is copied before the host window is shown, so the window is not in its own
  // snapshot. 160x24 is the size of the fakes' screen.
  EXPECT_EQ(fakes_.forms.log,
            (std::vector<std::string>{"Veloria_Main1 placed", "desktop copied 160x24", "Veloria_Main1 shown",
                                      "Veloria_Main2 placed", "Veloria_Main2 shown", "program ended"}));
  EXPECT_TRUE(spriteWhileRunning);
  EXPECT_FALSE(fakes_.SpriteExists());
  ASSERT_EQ(fakes_.mci->sounds.size(), 2u);
  EXPECT_EQ(fakes_.mci->sounds[1].name, std::nullopt) << "the host's closing stops the music";
  EXPECT_EQ(user_.cursorCounter, 0) << "and shows the cursor again";
  EXPECT_EQ(fakes_.program.ends, 1);
  EXPECT_EQ(framesOfTheScene, 5) << "the frame loop does not resume";
}

TEST_F(ScreensaverRun, TheSystemClosingItDuringTheIntroClosesTheHostWindowAndEndsTheProgram) {
  mode_.LoadHostWindow(settings_, "S");
  fakes_.loop.onDoEvents = [&] {
    // The hook can run again while the intro unwinds; the test on ends keeps it from closing a
    // second time.
    if (fakes_.program.ends == 0) mode_.CloseForTheSystem();
  };
  ASSERT_TRUE(fakes_.loop.Tick(1));
  EXPECT_EQ(fakes_.program.ends, 1);
  EXPECT_EQ(user_.cursorCounter, 0);
  // One entry for the start of the music and one for its stop.
  EXPECT_EQ(fakes_.mci->sounds.size(), 2u);
  EXPECT_FALSE(SceneShown()) << "no scene after the host window has closed";
}

TEST_F(ScreensaverRun, TheSystemClosingTheSceneRunsItsTeardownOnce) {
  mode_.LoadHostWindow(settings_, "");
  fakes_.loop.onDoEvents = [&] {
    // Waits for the scene, so that the close goes through the scene's teardown and not the
    // intro's.
    if (SceneShown() && fakes_.program.ends == 0) mode_.CloseForTheSystem();
  };
  ASSERT_TRUE(fakes_.loop.Tick(1));
  EXPECT_FALSE(fakes_.SpriteExists());
  EXPECT_EQ(user_.cursorCounter, -1) << "an empty command line leaves the cursor alone";
  EXPECT_EQ(fakes_.mci->sounds.size(), 2u) << "stopped once";
  EXPECT_EQ(fakes_.program.ends, 1);
}

}  // namespace
}  // namespace veloria
