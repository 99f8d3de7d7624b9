// One hack run from the settings file to the program's end, on fakes: the lights drawn into the
// daemon's window with the music of the settings, until one of the ways a hack ends.
#include "app/hack_mode.h"

#include <gtest/gtest.h>

#include "platform/multimedia.h"
#include "platform/null/null_profile.h"
#include "settings/settings.h"
#include "tests/unit/app/scene_run_fakes.h"

namespace veloria {
namespace {

class HackRun : public ::testing::Test {
 protected:
  HackRun() {
    const std::string folder = fakes_.files.ProgramFolder();
    fakes_.files.readable.insert(folder + "/rain.wav");
    auto& file = profile_.files[folder + "/" + ini::kFileName][ini::kSection];
    file[ini::kBgmKind] = "2";
    file[ini::kBgmFile] = folder + "/rain.wav";
    file[ini::kLightCount] = "5";
  }

  void Run(const HackOptions& options = {}) {
    mode_ = std::make_unique<HackMode>(
        HackPlatform{fakes_.Platform(), profile_,
                     [this](std::function<void()> handler) { windowGone_ = std::move(handler); },
                     [this](std::function<void()> handler) { endRequest_ = std::move(handler); },
                     [this](std::function<void()> handler) { connectionLost_ = std::move(handler); }},
        options);
    mode_->Run(settings_);
  }
  // After that many frames of the scene, the end comes.
  void EndAfterFrames(int frames, const std::function<void()>* end) {
    fakes_.loop.onDoEvents = [this, frames, end] {
      spriteWhileRunning_ = fakes_.SpriteExists();
      if (++frames_ == frames) (*end)();
    };
  }
  std::size_t MusicStops() const {
    std::size_t stops = 0;
    for (const auto& sound : fakes_.mci->sounds) stops += !sound.name;
    return stops;
  }

  Settings settings_;
  testing::SceneRunFakes fakes_;
  NullProfile profile_;
  std::unique_ptr<HackMode> mode_;  // keeps the multimedia after the run
  std::function<void()> windowGone_, endRequest_, connectionLost_;
  int frames_ = 0;
  bool spriteWhileRunning_ = false;
};

TEST_F(HackRun, DrawsTheLightsOfTheSettingsIntoTheWindowWithTheirMusicUntilTheWindowGoes) {
  EndAfterFrames(5, &windowGone_);
  Run();

  EXPECT_EQ(settings_.LightCount, 5) << "the settings file was read";
  ASSERT_NE(fakes_.mci, nullptr);
  ASSERT_EQ(fakes_.mci->sounds.size(), 2u);
  EXPECT_EQ(fakes_.mci->sounds[0].name, fakes_.files.ProgramFolder() + "/rain.wav") << "the music of the settings";
  EXPECT_EQ(fakes_.mci->sounds[1].name, std::nullopt) << "stopped at the end";
  ASSERT_EQ(fakes_.forms.forms.size(), 1u) << "no host window, no intro";
  EXPECT_EQ(fakes_.drawnInto, fakes_.forms.forms[0]);
  EXPECT_EQ(fakes_.directX.device->Count("Present"), 4) << "one DoEvents comes before the first frame";
  EXPECT_EQ(fakes_.forms.log,
            (std::vector<std::string>{"Veloria_Main2 placed", "Veloria_Main2 shown", "program ended"}));
  EXPECT_TRUE(spriteWhileRunning_);
  EXPECT_FALSE(fakes_.SpriteExists()) << "the sprite file goes with the scene";
  EXPECT_EQ(fakes_.program.ends, 1);
  EXPECT_EQ(frames_, 5) << "the frame loop does not resume";
  EXPECT_TRUE(profile_.writes.empty());
}

TEST_F(HackRun, ARequestToEndRunsTheScenesTeardown) {
  EndAfterFrames(3, &endRequest_);
  Run();
  EXPECT_FALSE(fakes_.SpriteExists());
  EXPECT_EQ(MusicStops(), 1u);
  EXPECT_EQ(fakes_.program.ends, 1);
  EXPECT_EQ(frames_, 3);
}

TEST_F(HackRun, ALostConnectionRemovesTheSpriteFileAndStopsTheMusicAskingNothingMore) {
  bool spriteAfterLoss = true, endedByTheMode = true;
  std::size_t stopsAfterLoss = 0;
  fakes_.loop.onDoEvents = [&] {
    if (++frames_ == 2) {
      connectionLost_();
      spriteAfterLoss = fakes_.SpriteExists();
      stopsAfterLoss = MusicStops();
      endedByTheMode = fakes_.program.ends > 0;
      windowGone_();  // the platform ends the process after the loss; this ends the test's run
    }
  };
  Run();
  EXPECT_FALSE(spriteAfterLoss);
  EXPECT_EQ(stopsAfterLoss, 1u);
  EXPECT_FALSE(endedByTheMode) << "the platform ends the process itself";
}

TEST_F(HackRun, TheLightsOptionReplacesTheFilesNumberWithoutWritingIt) {
  int lightCountWhileRunning = -1;
  fakes_.loop.onDoEvents = [&] {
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
    fakes_.directX.device->calls.clear();
    fakes_.directX.device->failOn = "CreateTexture";
    fakes_.directX.device->failOnCount = 1;
    frames_ = 0;
    fakes_.loop.onDoEvents = [this] {
      if (++frames_ == 150 || fakes_.directX.device->Count("CreateTexture") > 0) endRequest_();
    };
    Run({.showFrameRate = showFrameRate});
    EXPECT_EQ(fakes_.directX.device->Count("CreateTexture"), showFrameRate ? 1 : 0);
  }
}

}  // namespace
}  // namespace veloria
