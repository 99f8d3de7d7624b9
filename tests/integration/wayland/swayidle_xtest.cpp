// The screensaver started by swayidle on a headless sway, as the README tells users to set it up:
// `swayidle -w timeout N 'veloria /s'`, and kept away by an idle inhibitor on another window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/light_measures.h"
#include "tests/support/process.h"
#include "tests/support/sway_session.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kIdle = 2s;
// swayidle may fire a little after the idle time; a loaded machine (or the sanitizers) later still.
constexpr auto kFiresWithin = 10s;

class SwayidleStartsTheScreensaver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sway_.ready()) << sway_.failure();
    // The program's folder, where the sprite file goes, is the user's that sway runs as.
    program_ = sway_.CopyForUser(VELORIA_PROGRAM, "veloria-swayidle");
    ASSERT_FALSE(program_.empty());
    folder_ = fs::path(program_).parent_path();
    started_ = folder_ / "started";
    ASSERT_TRUE(input_.ready());
    ASSERT_TRUE(input_.OpenWitness());
  }
  void TearDown() override { fs::remove_all(folder_); }

  // swayidle as the README has it; the mark tells when it ran the command.
  std::unique_ptr<testing::Process> StartSwayidle() {
    const std::string command = "touch '" + started_.string() + "' && exec '" + program_ + "' /s";
    return sway_.Start("/usr/bin/swayidle", {"-w", "timeout", std::to_string(kIdle.count()), command}, {},
                       (folder_ / "swayidle.log").string());
  }
  bool Started(std::chrono::milliseconds within) {
    return testing::Eventually([&] { return fs::exists(started_); }, within);
  }

  testing::SwaySession sway_;
  testing::WaylandInput input_{sway_};
  std::string program_;
  fs::path folder_, started_;
};

TEST_F(SwayidleStartsTheScreensaver, AfterTheIdleTimeSinceTheLastInput) {
  const auto swayidle = StartSwayidle();
  ASSERT_TRUE(input_.MoveTo(100, 100));
  const auto lastInput = std::chrono::steady_clock::now();
  ASSERT_TRUE(Started(kFiresWithin)) << "swayidle did not start the screensaver";
  EXPECT_GE(std::chrono::steady_clock::now() - lastInput, kIdle - 100ms) << "started before the idle time";
  RecordProperty("last_input_to_start_ms", testing::MillisecondsSince(lastInput));
  EXPECT_TRUE(testing::Eventually(
      [&] {
        const auto shot = sway_.Screenshot();
        return shot && testing::LightsShown(*shot);
      },
      30s))
      << "the screensaver it started shows no lights";
  ASSERT_TRUE(input_.Key("Escape"));
}

TEST_F(SwayidleStartsTheScreensaver, NotWhileAnotherWindowInhibitsIdling) {
  ASSERT_TRUE(input_.Inhibit(true));
  const auto swayidle = StartSwayidle();
  ASSERT_TRUE(input_.MoveTo(100, 100));
  // Absence can only be watched for a while: three idle times.
  EXPECT_FALSE(Started(3 * kIdle)) << "started although a window inhibits idling";
  ASSERT_TRUE(input_.Inhibit(false));
  EXPECT_TRUE(Started(kFiresWithin)) << "once the inhibitor is gone, the idle time starts it";
}

}  // namespace
}  // namespace veloria
