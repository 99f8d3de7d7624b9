// One hack run from the settings file to the program's end, on fakes: the lights drawn into the
// daemon's window with the music of the settings, until one of the ways a hack ends.
#include "app/hack_mode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/multimedia.h"
#include "settings/settings.h"
#include "tests/fakes/fake_profile.h"
#include "tests/unit/host/host_fakes.h"
#include "tests/unit/host/scene_window_fakes.h"
#include "tests/unit/music/fake_mci.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;

// Puts a HackMode on fakes, with a settings file, a clock that moves on waits and one log for all
// that happens. A test first sets loop_.onDoEvents, as the mode's Run returns only once the hack
// has ended, so the end has to come from inside the event loop. mode_ stands after the fakes it is
// given, so it is destroyed before them.
class HackRun : public ::testing::Test {
 protected:
  HackRun() {
    const std::string folder = files_.ProgramFolder();
    // The temporary stream closes at the end of the statement, so the file is complete on the disk
    // before the settings name it.
    std::ofstream(folder + "/rain.wav") << "RIFF";
    auto& file = profile_.files[folder + "/" + ini::kFileName][ini::kSection];
    file[ini::kBgmKind] = "2";
    file[ini::kBgmFile] = folder + "/rain.wav";
    file[ini::kLightCount] = "5";
    // Windows and program write to one list, which lets a test compare the order of window events
    // and the program's end.
    program_.log = &forms_.log;
    forms_.screen = {0, 0, 160, 24};
    // No real time passes: a wait moves the clock on by exactly the time asked for, so the pacing
    // comes out the same on each run.
    loop_.onWait = [this](int timeoutMs) { clock_.ticks += static_cast<std::uint32_t>(timeoutMs); };
  }

  // Builds a new mode with the given options and runs it to its end. settings_ is filled during
  // the run, and the three handlers are stored when the mode registers them, so they are empty
  // before that.
  void Run(const HackOptions& options = {}) {
    mode_ = std::make_unique<HackMode>(HackPlatform{
        {forms_, loop_, files_, clock_, program_,
         [this] {
           auto mci = std::make_unique<testing::FakeMci>();
           // The mode takes ownership, and this bare pointer stays valid only as long as mode_
           // holds the multimedia.
           mci_ = mci.get();
           return mci;
         },
         [this](Form& window) -> std::shared_ptr<d3d::DirectX8> {
           drawnInto_ = &window;
           // A shared pointer with an empty owner: it points at the fixture's directX_ but does
           // not count or delete it, so the recorded calls can be read after the run.
           return {std::shared_ptr<void>(), &directX_};
         },
         Image(64, 64)},
        profile_,
        [this](std::function<void()> handler) { windowGone_ = std::move(handler); },
        [this](std::function<void()> handler) { endRequest_ = std::move(handler); },
        [this](std::function<void()> handler) { connectionLost_ = std::move(handler); }}, options);
    mode_->Run(settings_);
  }
  // After that many frames of the scene, the end comes.
  void EndAfterFrames(int frames, const std::function<void()>* end) {
    // The end is passed as a pointer because the handler is still empty when a test calls this; it
    // is looked up at the call, after the mode has registered it. The test for equality calls it
    // once, even if more frames were to follow.
    loop_.onDoEvents = [this, frames, end] {
      // Read before the end is called, as the teardown deletes the file within that call.
      spriteWhileRunning_ = SpriteExists();
      if (++frames_ == frames) (*end)();
    };
  }
  bool SpriteExists() { return fs::exists(files_.ProgramFolder() + "/Veloria.bmp"); }
  // A stop is a sound call without a name. mci_ must be set, so this can be asked only after the
  // mode has created its multimedia.
  std::size_t MusicStops() const {
    std::size_t stops = 0;
    for (const auto& sound : mci_->sounds) stops += !sound.name;
    return stops;
  }

  Settings settings_;
  testing::FakeForms forms_;
  testing::FakeEventLoop loop_;
  // The clock's ticks in the name give each test's fixture a folder of its own, so a sprite file
  // left by another run is not found here.
  testing::FolderFiles files_{fs::temp_directory_path() /
                              ("veloria-hack-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))};
  testing::FakeProfile profile_;
  testing::FixedClock clock_;
  testing::CountingProgram program_;
  testing::RecordingDirectX directX_;
  testing::FakeMci* mci_ = nullptr;
  Form* drawnInto_ = nullptr;
  std::unique_ptr<HackMode> mode_;  // keeps the multimedia after the run
  std::function<void()> windowGone_, endRequest_, connectionLost_;
  int frames_ = 0;
  bool spriteWhileRunning_ = false;
};

TEST_F(HackRun, DrawsTheLightsOfTheSettingsIntoTheWindowWithTheirMusicUntilTheWindowGoes) {
  EndAfterFrames(5, &windowGone_);
  Run();

  EXPECT_EQ(settings_.LightCount, 5) << "the settings file was read";
  ASSERT_NE(mci_, nullptr);
  ASSERT_EQ(mci_->sounds.size(), 2u);
  EXPECT_EQ(mci_->sounds[0].name, files_.ProgramFolder() + "/rain.wav") << "the music of the settings";
  EXPECT_EQ(mci_->sounds[1].name, std::nullopt) << "stopped at the end";
  ASSERT_EQ(forms_.forms.size(), 1u) << "no host window, no intro";
  EXPECT_EQ(drawnInto_, forms_.forms[0]);
  EXPECT_EQ(directX_.device->Count("Present"), 4) << "one DoEvents comes before the first frame";
  // The list has no Veloria_Main1, the host window that a screensaver run places first.
  EXPECT_EQ(forms_.log, (std::vector<std::string>{"Veloria_Main2 placed", "Veloria_Main2 shown", "program ended"}));
  EXPECT_TRUE(spriteWhileRunning_);
  EXPECT_FALSE(SpriteExists()) << "the sprite file goes with the scene";
  EXPECT_EQ(program_.ends, 1);
  EXPECT_EQ(frames_, 5) << "the frame loop does not resume";
  EXPECT_TRUE(profile_.writes.empty());
}

TEST_F(HackRun, ARequestToEndRunsTheScenesTeardown) {
  EndAfterFrames(3, &endRequest_);
  Run();
  EXPECT_FALSE(SpriteExists());
  EXPECT_EQ(MusicStops(), 1u);
  EXPECT_EQ(program_.ends, 1);
  EXPECT_EQ(frames_, 3);
}

// The results are taken between the two calls: windowGone_ runs the ordinary end, which deletes
// the sprite and stops the music too and would hide a loss that did neither. The starting values
// are the failing ones, so the test also fails if the second frame never comes.
TEST_F(HackRun, ALostConnectionRemovesTheSpriteFileAndStopsTheMusicAskingNothingMore) {
  bool spriteAfterLoss = true, endedByTheMode = true;
  std::size_t stopsAfterLoss = 0;
  loop_.onDoEvents = [&] {
    if (++frames_ == 2) {
      connectionLost_();
      spriteAfterLoss = SpriteExists();
      stopsAfterLoss = MusicStops();
      endedByTheMode = program_.ends > 0;
      windowGone_();  // the platform ends the process after the loss; this ends the test's run
    }
  };
  Run();
  EXPECT_FALSE(spriteAfterLoss);
  EXPECT_EQ(stopsAfterLoss, 1u);
  EXPECT_FALSE(endedByTheMode) << "the platform ends the process itself";
}

// The option counts lights while LightCount holds the last index, so one light gives 0 in place of
// the file's 5. Starting at -1 shows that the value was really read during the run.
TEST_F(HackRun, TheLightsOptionReplacesTheFilesNumberWithoutWritingIt) {
  int lightCountWhileRunning = -1;
  loop_.onDoEvents = [&] {
    lightCountWhileRunning = settings_.LightCount;
    endRequest_();
  };
  Run({.lights = 1});
  EXPECT_EQ(lightCountWhileRunning, 0) << "the index of the one light";
  EXPECT_TRUE(profile_.writes.empty());
}

TEST_F(HackRun, TheFrameRateOptionDrawsTheRateOverTheScenesFrames) {
  // The rate's font texture is the one texture the device itself is asked for: the run ends as
  // soon as it is (failed, so that the fake device needs no textures), or after over a second
  // of frames without it.
  for (const bool showFrameRate : {false, true}) {
    SCOPED_TRACE(showFrameRate);
    // Both runs share one device, so its calls, the failure and the frame count are set anew.
    // Without this the second run would start from the 150 frames of the first and miss its end.
    directX_.device->calls.clear();
    directX_.device->failOn = "CreateTexture";
    directX_.device->failOnCount = 1;
    frames_ = 0;
    loop_.onDoEvents = [this] {
      if (++frames_ == 150 || directX_.device->Count("CreateTexture") > 0) endRequest_();
    };
    Run({.showFrameRate = showFrameRate});
    EXPECT_EQ(directX_.device->Count("CreateTexture"), showFrameRate ? 1 : 0);
  }
}

}  // namespace
}  // namespace veloria
