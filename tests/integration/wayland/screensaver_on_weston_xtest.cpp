// Screensaver mode on a compositor without layer-shell or screencopy: a headless weston, where the
// screensaver is a full-screen xdg toplevel and the intro plays on black. weston has no virtual
// input, so the system ends it (SIGTERM); its screenshots come from weston's own screenshooter,
// read through ImageMagick.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/process.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kSocket[] = "wayland-veloria";

class ScreensaverOnWeston : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = testing::CopyIntoNewFolder(VELORIA_PROGRAM, "veloria-on-weston");
    folder_ = fs::path(program_).parent_path();
    runtime_ = folder_ / "runtime";
    fs::create_directory(runtime_);
    ASSERT_EQ(chmod(runtime_.c_str(), 0700), 0);
    weston_ = std::make_unique<testing::Process>(
        "/usr/bin/env",
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_.string(), "/usr/bin/weston",
                                 "--backend=headless-backend.so", "--use-pixman", "--debug", "--width=800",
                                 "--height=600", "--idle-time=0", std::string("--socket=") + kSocket},
        std::string{}, (folder_ / "weston.log").string());
    ASSERT_TRUE(testing::Eventually([&] { return fs::exists(runtime_ / kSocket); }, 10s)) << "weston did not start";
  }
  void TearDown() override {
    weston_->Signal(SIGTERM);
    weston_->WaitForExit(10s);
    fs::remove_all(folder_);
  }

  std::unique_ptr<testing::Process> Start(const std::string& program, const std::vector<std::string>& arguments,
                                          const std::string& workingDirectory = {}) {
    std::vector<std::string> command = {"-u", "DISPLAY", "XDG_RUNTIME_DIR=" + runtime_.string(),
                                        std::string("WAYLAND_DISPLAY=") + kSocket, program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return std::make_unique<testing::Process>("/usr/bin/env", command, workingDirectory);
  }

  // The share of the screenshot's pixels whose brightest channel is above the level (0 to 1).
  std::optional<double> ShareAbove(const fs::path& shot, double level) {
    int status = -1;
    const std::string share =
        testing::OutputOf("convert '" + shot.string() + "' -alpha off -separate -evaluate-sequence max -threshold " +
                              std::to_string(level * 100) + "% -format '%[fx:mean]' info:",
                          status);
    if (status != 0 || share.empty()) return std::nullopt;
    return std::stod(share);
  }
  // The lights as the scene draws them: some bright light, mostly on black.
  bool ShowsLights() {
    const fs::path shots = folder_ / "shots";
    fs::remove_all(shots);
    fs::create_directory(shots);
    if (Start("/usr/bin/weston-screenshooter", {}, shots.string())->WaitForExit(10s) != 0) return false;
    for (const auto& entry : fs::directory_iterator(shots)) {
      const auto bright = ShareAbove(entry.path(), 150.0 / 255), lit = ShareAbove(entry.path(), 32.0 / 255);
      return bright && lit && *bright > 0.005 && *lit < 0.98;
    }
    return false;
  }

  std::string program_;
  fs::path folder_, runtime_;
  std::unique_ptr<testing::Process> weston_;
};

TEST_F(ScreensaverOnWeston, ShowsTheLightsFullScreenAndEndsWhenTheSystemAsks) {
  const auto saver = Start(program_, {"/s"});
  const fs::path sprite = folder_ / "Veloria.bmp";
  ASSERT_TRUE(testing::Eventually([&] { return ShowsLights(); }, 30s)) << "no lights on weston's output";
  EXPECT_TRUE(fs::exists(sprite));
  saver->Signal(SIGTERM);
  ASSERT_TRUE(saver->WaitForExit(10s).has_value());
  EXPECT_FALSE(fs::exists(sprite));
}

}  // namespace
}  // namespace veloria
