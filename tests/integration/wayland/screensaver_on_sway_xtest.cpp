// Screensaver mode on a headless sway with no X display: "veloria /s" as a native Wayland client,
// seen through screenshots of each output and driven by the tests' input client.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/light_measures.h"
#include "tests/support/process.h"
#include "tests/support/sway_session.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kWidth = 1024, kHeight = 768;
constexpr std::uint32_t kDesktop = 0x3366CC;  // the outputs' background and the witness window
// The most a loaded machine may take to end on a key or cover an output (both take well under a
// second here): how long they took is recorded, not judged.
constexpr auto kPromptly = 15s;
constexpr auto kIntroAndSceneWithin = 30s;

bool IsDesktop(const std::uint8_t* p) { return p[0] == 0x33 && p[1] == 0x66 && p[2] == 0xCC; }
using testing::IsBlack;
using testing::MillisecondsSince;
using testing::Share;

// The halves sliding apart: in rows all the way down, the desktop at both edges and between them a
// black gap wider than any step of the crack (3 to 7 pixels a row) could draw.
bool IsSlideFrame(const Image& shot) {
  for (int y = 0; y < shot.height; y += 16) {
    if (!IsDesktop(shot.at(0, y)) || !IsDesktop(shot.at(shot.width - 1, y))) return false;
    int run = 0, longest = 0;
    for (int x = 0; x < shot.width; ++x) {
      run = IsBlack(shot.at(x, y)) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest < 16) return false;
  }
  return true;
}

bool IsLightsWhereTheDesktopWas(const Image& shot) {
  return testing::LightsShown(shot) && Share(shot, IsDesktop) < 0.001;
}
bool IsAllBlack(const Image& shot) { return Share(shot, IsBlack) == 1.0; }

class ScreensaverOnSway : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sway_.ready()) << sway_.failure();
    // The program's folder, where the sprite file goes, is the user's that sway runs as.
    program_ = sway_.CopyForUser(VELORIA_PROGRAM, "veloria-on-sway");
    ASSERT_FALSE(program_.empty());
    folder_ = fs::path(program_).parent_path();
    sprite_ = folder_ / "Veloria.bmp";
  }
  void TearDown() override {
    if (HasFailure()) {
      std::ifstream log(folder_ / "veloria.log");
      std::cerr << "the program's output:\n" << std::string(std::istreambuf_iterator<char>(log), {}) << "\n";
    }
    fs::remove_all(folder_);
  }

  std::optional<Image> Shot(const std::string& output) { return sway_.Screenshot(output); }
  bool OutputShows(const std::string& output, const std::function<bool(const Image&)>& is,
                   std::chrono::milliseconds within) {
    return testing::Eventually(
        [&] {
          const std::optional<Image> shot = Shot(output);
          return shot && is(*shot);
        },
        within);
  }
  std::unique_ptr<testing::Process> StartScreensaver(const std::vector<std::string>& environment = {},
                                                     const std::vector<std::string>& arguments = {"/s"}) {
    return sway_.Start(program_, arguments, environment, (folder_ / "veloria.log").string());
  }

  testing::SwaySession sway_{{.background = kDesktop, .width = kWidth, .height = kHeight}};
  std::string program_;
  fs::path folder_, sprite_;
};

TEST_F(ScreensaverOnSway, SlidesTheDesktopApartThenLightsTheFirstOutputWhileTheSecondIsBlack) {
  ASSERT_EQ(sway_.AddOutput(800, 600, kWidth, 0), "HEADLESS-2");
  const auto saver = StartScreensaver();
  // Screenshots as fast as they come until the lights are there.
  int slideFrames = 0;
  std::optional<Image> shot;
  const auto giveUp = std::chrono::steady_clock::now() + kIntroAndSceneWithin;
  while (std::chrono::steady_clock::now() < giveUp) {
    shot = Shot("HEADLESS-1");
    if (!shot) continue;
    if (IsLightsWhereTheDesktopWas(*shot)) break;
    slideFrames += IsSlideFrame(*shot);
  }
  ASSERT_TRUE(shot && IsLightsWhereTheDesktopWas(*shot)) << "no lights on the first output";
  EXPECT_GT(slideFrames, 0) << "no screenshot caught the desktop's halves sliding apart";
  EXPECT_TRUE(fs::exists(sprite_)) << "the glow sprite beside the program while the scene runs";
  const std::optional<Image> second = Shot("HEADLESS-2");
  ASSERT_TRUE(second);
  EXPECT_TRUE(IsAllBlack(*second)) << "the second output is covered with black";
  EXPECT_TRUE(saver->Running());
}

TEST_F(ScreensaverOnSway, AnyKeyOrButtonEndsItAndReachesNoOtherWindow) {
  struct Case {
    const char* name;
    std::function<bool(testing::WaylandInput&)> press;
  };
  for (const Case& c : {Case{"key", [](testing::WaylandInput& input) { return input.Key("a"); }},
                        Case{"click", [](testing::WaylandInput& input) { return input.Click(); }}}) {
    SCOPED_TRACE(c.name);
    testing::WaylandInput input(sway_);
    ASSERT_TRUE(input.ready());
    ASSERT_TRUE(input.OpenWitness(kDesktop));
    ASSERT_TRUE(input.MoveTo(kWidth / 2, kHeight / 2));
    ASSERT_TRUE(input.WitnessReceived());  // what came before the screensaver
    const auto saver = StartScreensaver();
    ASSERT_TRUE(OutputShows("HEADLESS-1", IsLightsWhereTheDesktopWas, kIntroAndSceneWithin));
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(c.press(input));
    EXPECT_TRUE(saver->WaitForExit(kPromptly).has_value()) << "still running after the " << c.name;
    RecordProperty(std::string(c.name) + "_to_end_ms", MillisecondsSince(pressed));
    EXPECT_FALSE(fs::exists(sprite_)) << "the sprite file is deleted";
    const std::optional<std::string> received = input.WitnessReceived();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->find("key:"), std::string::npos) << *received;
    EXPECT_EQ(received->find("button:"), std::string::npos) << *received;
  }
}

TEST_F(ScreensaverOnSway, ThePointerIsHiddenOverItsSurfaces) {
  ASSERT_EQ(sway_.AddOutput(800, 600, kWidth, 0), "HEADLESS-2");
  testing::WaylandInput input(sway_);
  ASSERT_TRUE(input.ready());
  const auto saver = StartScreensaver();
  ASSERT_TRUE(OutputShows("HEADLESS-1", IsLightsWhereTheDesktopWas, kIntroAndSceneWithin));
  // Over the black second output, where the screenshot shows the compositor's cursor when there is one.
  ASSERT_TRUE(input.MoveTo(kWidth + 400, 300));
  ASSERT_TRUE(input.MoveTo(kWidth + 401, 301));
  const std::optional<Image> shot = Shot("HEADLESS-2");
  ASSERT_TRUE(shot);
  EXPECT_TRUE(IsAllBlack(*shot)) << "a cursor shows over the screensaver";
}

TEST_F(ScreensaverOnSway, AnOutputAddedWhileItRunsTurnsBlack) {
  const auto saver = StartScreensaver();
  ASSERT_TRUE(OutputShows("HEADLESS-1", IsLightsWhereTheDesktopWas, kIntroAndSceneWithin));
  const auto adding = std::chrono::steady_clock::now();
  const std::string added = sway_.AddOutput(640, 480, kWidth, 0);
  ASSERT_FALSE(added.empty());
  EXPECT_TRUE(OutputShows(added, IsAllBlack, kPromptly)) << added << " is not covered";
  RecordProperty("added_output_black_ms", MillisecondsSince(adding));
  EXPECT_TRUE(saver->Running());
}

// Whether the process has loaded a GL driver (Mesa's DRI drivers and gallium); the software device
// never does.
bool LoadsAGlDriver(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("_dri.so") != std::string::npos || line.find("libgallium") != std::string::npos) return true;
  return false;
}

TEST_F(ScreensaverOnSway, TheSceneDrawsWithTheDeviceAskedFor) {
  for (const auto& [device, gl] : {std::pair{"gl", true}, {"software", false}}) {
    SCOPED_TRACE(device);
    const auto saver = StartScreensaver({std::string("VELORIA_DEVICE=") + device});
    ASSERT_TRUE(OutputShows("HEADLESS-1", IsLightsWhereTheDesktopWas, kIntroAndSceneWithin));
    EXPECT_EQ(LoadsAGlDriver(saver->pid()), gl);
    saver->Signal(SIGTERM);
    ASSERT_TRUE(saver->WaitForExit(kPromptly).has_value());
    EXPECT_FALSE(fs::exists(sprite_)) << "the sprite file is deleted when the system ends it";
  }
}

TEST_F(ScreensaverOnSway, TheCompositorGoingAwayEndsItWithoutTheSpriteFile) {
  const auto saver = StartScreensaver();
  ASSERT_TRUE(OutputShows("HEADLESS-1", IsLightsWhereTheDesktopWas, kIntroAndSceneWithin));
  ASSERT_TRUE(fs::exists(sprite_));
  int status = -1;
  sway_.Message({"exit"}, status);
  const std::optional<int> ended = saver->WaitForExit(kIntroAndSceneWithin);
  ASSERT_TRUE(ended.has_value()) << "still running without its compositor";
  EXPECT_EQ(*ended, 1);
  EXPECT_FALSE(fs::exists(sprite_));
}

// With the empty command line, which runs the screensaver too.
TEST_F(ScreensaverOnSway, TheOutputNamedByTheVariableShowsTheLights) {
  ASSERT_EQ(sway_.AddOutput(800, 600, kWidth, 0), "HEADLESS-2");
  const auto saver = StartScreensaver({"VELORIA_OUTPUT=HEADLESS-2"}, {});
  ASSERT_TRUE(OutputShows("HEADLESS-2", IsLightsWhereTheDesktopWas, kIntroAndSceneWithin));
  EXPECT_TRUE(OutputShows("HEADLESS-1", IsAllBlack, kPromptly));
}

}  // namespace
}  // namespace veloria
