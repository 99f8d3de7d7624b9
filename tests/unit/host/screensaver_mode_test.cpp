// One screensaver run from the host window's load to the program's end, on fakes.
#include "app/screensaver_mode.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/multimedia.h"
#include "settings/settings.h"
#include "tests/fakes/fake_user.h"
#include "tests/unit/host/host_fakes.h"
#include "tests/unit/host/scene_window_fakes.h"
#include "tests/unit/music/fake_mci.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;

// Holds the fakes of a screensaver run and the mode on top of them. Members are built in the order
// they are declared, and Platform() hands out references to them, so mode_ has to stay last.
class ScreensaverRun : public ::testing::Test {
 protected:
  // The settings are filled in directly, without a settings file. The mode exists by now but gets
  // them only with LoadHostWindow.
  ScreensaverRun() {
    settings_.BgmKind = 2;
    settings_.BgmFile = "/music/rain.wav";
    user_.cursorCounter = -1;  // start-up hid the cursor in mode S
    // One list for windows and program, so that their order can be checked.
    program_.log = &forms_.log;
    forms_.screen = {0, 0, 160, 24};
    loop_.onWait = [this](int timeoutMs) { clock_.ticks += static_cast<std::uint32_t>(timeoutMs); };
  }
  ScreensaverPlatform Platform() {
    return {{forms_, loop_, files_, clock_, program_,
             [this] {
               auto mci = std::make_unique<testing::FakeMci>();
               // Null until the mode asks for its multimedia; the mode owns the object.
               mci_ = mci.get();
               return mci;
             },
             [this](Form&) -> std::shared_ptr<d3d::DirectX8> { return {std::shared_ptr<void>(), &directX_}; },
             Image(64, 64)},
            user_};
  }
  // The first form is the host window and the second the scene's. The count is tested first, since
  // during the intro there is no second form to look at.
  bool SceneShown() const { return forms_.forms.size() == 2 && forms_.forms[1]->shown; }
  bool SpriteExists() { return fs::exists(files_.ProgramFolder() + "/Veloria.bmp"); }

  Settings settings_;
  testing::FakeForms forms_;
  testing::FakeEventLoop loop_;
  testing::FakeUser user_;
  testing::FolderFiles files_{fs::temp_directory_path() /
                              ("veloria-run-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))};
  testing::FixedClock clock_;
  testing::CountingProgram program_;
  testing::RecordingDirectX directX_;
  testing::FakeMci* mci_ = nullptr;
  ScreensaverMode mode_{Platform()};
};

// LoadHostWindow starts the music and leaves the rest to a timer. The one Tick then runs intro,
// scene and teardown, and returns after the key has ended it all, so the handler must be set
// before.
TEST_F(ScreensaverRun, FromTheSnapshotThroughTheIntroToTheLightsUntilAKeyEndsIt) {
  mode_.LoadHostWindow(settings_, "S");
  ASSERT_NE(mci_, nullptr);
  ASSERT_EQ(mci_->sounds.size(), 1u);
  EXPECT_EQ(mci_->sounds[0].name, "/music/rain.wav") << "the music starts with the host window";

  int framesOfTheScene = 0;
  bool spriteWhileRunning = false;
  loop_.onDoEvents = [&] {
    // The intro hands control over through the same call, so its frames are left out of the count.
    if (!SceneShown()) return;  // the intro's slide
    spriteWhileRunning = SpriteExists();
    if (++framesOfTheScene == 5) forms_.forms[1]->onKeyOrButton();
  };
  ASSERT_TRUE(loop_.Tick(1));  // the host's one-shot timer: intro, frame, scene

  // The desktop is copied before the host window is shown, otherwise the snapshot would contain
  // the window itself.
  EXPECT_EQ(forms_.log, (std::vector<std::string>{"Veloria_Main1 placed", "desktop copied 160x24",
                                                  "Veloria_Main1 shown", "Veloria_Main2 placed", "Veloria_Main2 shown",
                                                  "program ended"}));
  EXPECT_TRUE(spriteWhileRunning);
  EXPECT_FALSE(SpriteExists());
  ASSERT_EQ(mci_->sounds.size(), 2u);
  EXPECT_EQ(mci_->sounds[1].name, std::nullopt) << "the host's closing stops the music";
  EXPECT_EQ(user_.cursorCounter, 0) << "and shows the cursor again";
  EXPECT_EQ(program_.ends, 1);
  EXPECT_EQ(framesOfTheScene, 5) << "the frame loop does not resume";
}

// The close arrives inside the intro's own event handling, so the intro returns to a host that is
// already closed and must not go on to the scene. The test of ends keeps later hand-overs from
// asking again. Two sounds are the start and one stop.
TEST_F(ScreensaverRun, TheSystemClosingItDuringTheIntroClosesTheHostWindowAndEndsTheProgram) {
  mode_.LoadHostWindow(settings_, "S");
  loop_.onDoEvents = [&] {
    if (program_.ends == 0) mode_.CloseForTheSystem();
  };
  ASSERT_TRUE(loop_.Tick(1));
  EXPECT_EQ(program_.ends, 1);
  EXPECT_EQ(user_.cursorCounter, 0);
  EXPECT_EQ(mci_->sounds.size(), 2u);
  EXPECT_FALSE(SceneShown()) << "no scene after the host window has closed";
}

TEST_F(ScreensaverRun, TheSystemClosingTheSceneRunsItsTeardownOnce) {
  mode_.LoadHostWindow(settings_, "");
  loop_.onDoEvents = [&] {
    // Waits for the scene's window, so the close meets a running scene and not the intro as in the
    // test before.
    if (SceneShown() && program_.ends == 0) mode_.CloseForTheSystem();
  };
  ASSERT_TRUE(loop_.Tick(1));
  EXPECT_FALSE(SpriteExists());
  // With "S" the same teardown raises the counter from -1 to 0; here it has to stay as it was.
  EXPECT_EQ(user_.cursorCounter, -1) << "an empty command line leaves the cursor alone";
  EXPECT_EQ(mci_->sounds.size(), 2u) << "stopped once";
  EXPECT_EQ(program_.ends, 1);
}

}  // namespace
}  // namespace veloria
