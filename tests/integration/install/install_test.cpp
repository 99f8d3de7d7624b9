// The installed program for real: "cmake --install" into a prefix that nobody may write, the
// program run by an unprivileged user on a virtual X server. The glow comes from memory as it
// would from the sprite file, and the settings go to that user's ~/.config/veloria. Debian's
// XScreenSaver daemon runs the installed hack.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/image.h"
#include "platform/x11/window_lookup.h"
#include "tests/support/as_nobody.h"
#include "tests/support/process.h"
#include "tests/support/light_measures.h"
#include "tests/support/screen_capture.h"
#include "tests/support/settings_dialog_screen.h"

namespace veloria {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::Point;

using testing::kNobody;
constexpr Point kCdCaption{testing::kPanelX + 44 + 12, testing::kPanelY + 56 + 6};
constexpr char kKindKey[] = "BGM\x8B\xE6\x95\xAA";

class Installed : public testing::SettingsDialogOnScreen {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "running the program as another user needs root";
    ASSERT_TRUE(x_.running()) << "Xvfb did not start";
    const std::string base = (fs::temp_directory_path() / ("veloria-install-" + Name() + "-")).string() +
                             std::to_string(getpid());
    home_ = base + "-home";
    if (const char* installed = std::getenv("VELORIA_INSTALLED_PREFIX")) {
      prefix_ = installed;  // the package's /usr (tools/check-package.sh)
    } else {
      ownPrefix_ = base + "-prefix";
      prefix_ = ownPrefix_;
      fs::remove_all(prefix_);
      testing::Process install(VELORIA_CMAKE, {"--install", VELORIA_BUILD_DIR, "--prefix", prefix_.string()});
      ASSERT_EQ(install.WaitForExit(60s), 0) << "cmake --install";
      SetWritable(prefix_, false);
    }
    fs::create_directories(home_);
    ASSERT_EQ(chown(home_.c_str(), kNobody, kNobody), 0);
    fs::permissions(home_, fs::perms::owner_all);
  }
  void TearDown() override {
    if (!ownPrefix_.empty()) {
      SetWritable(ownPrefix_, true);
      fs::remove_all(ownPrefix_);
    }
    fs::remove_all(home_);
  }
  static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  static void SetWritable(const fs::path& tree, bool writable) {
    std::error_code error;
    std::vector<fs::path> all{tree};
    for (const auto& entry : fs::recursive_directory_iterator(tree, error))
      if (!entry.is_symlink()) all.push_back(entry.path());
    for (const fs::path& path : all)
      fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      writable ? fs::perm_options::add : fs::perm_options::remove, error);
  }

  // The installed program run by the user "nobody", whose home is home_.
  std::unique_ptr<testing::Process> RunAsNobody(const fs::path& program, const std::vector<std::string>& arguments) {
    return testing::RunAsNobody(x_.name(), home_.string(), program.string(), arguments);
  }
  Image ScreenShot() {
    XSync(x_.display(), False);
    return testing::Capture(x_.display(), DefaultRootWindow(x_.display()), 1280, 720).value_or(Image());
  }
  // The fewest hard steps in three screenshots of the lights of "/s" (flat wedges show in every
  // frame; one frame of the glow may have many); then SIGTERM ends the program. Nothing when no lights showed. The screenshots
  // begin once the scene window is there: the intro's crack across a bright desktop has hard steps too.
  std::optional<long> FewestHardSteps(std::unique_ptr<testing::Process> saver) {
    std::optional<long> fewest;
    int shots = 0;
    testing::Eventually([&] { return FindWindowTitled(x_.display(), "Veloria_Main2") != None; }, 30s);
    testing::Eventually(
        [&] {
          const Image now = ScreenShot();
          if (!testing::LightsShown(now)) return false;
          fewest = std::min(fewest.value_or(std::numeric_limits<long>::max()), testing::HardSteps(now));
          return ++shots == 3;
        },
        30s);
    saver->Signal(SIGTERM);
    EXPECT_EQ(saver->WaitForExit(10s), 0);
    return fewest;
  }

  // The daemon's command, run by the same user; its exit status.
  std::optional<int> XScreenSaverCommand(const std::string& command) {
    return RunAsNobody("/usr/bin/xscreensaver-command", {command})->WaitForExit(10s);
  }
  // Processes whose program is the installed one.
  int InstalledProcesses() {
    const fs::path program = prefix_ / "bin" / "veloria";
    int count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
      std::error_code ignored;
      count += fs::read_symlink(entry.path() / "exe", ignored) == program;
    }
    return count;
  }

  fs::path prefix_, home_;
  fs::path ownPrefix_;  // the test's own install, empty for the package's
};

TEST_F(Installed, AReadOnlyInstallShowsTheSameSoftGlowAsAWritableFolder) {
  const fs::path installed = prefix_ / "bin" / "veloria";
  const std::optional<long> readOnly = FewestHardSteps(RunAsNobody(installed, {"/s"}));
  ASSERT_TRUE(readOnly) << "lights from the read-only install";
  EXPECT_FALSE(fs::exists(prefix_ / "bin" / "Veloria.bmp"));

  const std::string writableCopy = testing::CopyIntoNewFolder(installed, "veloria-writable-" + Name());
  const std::optional<long> writable =
      FewestHardSteps(std::make_unique<testing::Process>(writableCopy, std::vector<std::string>{"/s"}));
  fs::remove_all(fs::path(writableCopy).parent_path());
  ASSERT_TRUE(writable) << "lights from a writable folder";

  RecordProperty("hard_steps_read_only", static_cast<int>(*readOnly));
  RecordProperty("hard_steps_writable", static_cast<int>(*writable));
  EXPECT_LT(*readOnly, testing::kMostHardStepsOfTheGlow) << "a soft glow, not flat wedges";
  EXPECT_LT(*writable, testing::kMostHardStepsOfTheGlow);
}

TEST_F(Installed, SetStoresTheChoicesInTheUsersConfigFolderAndTheNextStartReadsThem) {
  const fs::path installed = prefix_ / "bin" / "veloria";
  const fs::path ini = home_ / ".config" / "veloria" / "Veloria.ini";
  {
    auto dialog = RunAsNobody(installed, {"/c"});
    const std::optional<Point> origin = WaitForDialog(20s);
    ASSERT_TRUE(origin) << "the settings dialog";
    Click(*origin, kCdCaption);
    Click(*origin, testing::kSetButton);
    ASSERT_EQ(dialog->WaitForExit(10s), 0);
  }
  EXPECT_NE(testing::ReadAll(ini).find(std::string(kKindKey) + "=1\r\n"), std::string::npos) << testing::ReadAll(ini);
  struct stat info {};
  ASSERT_EQ(stat(ini.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kNobody) << "the user's own file";
  EXPECT_FALSE(fs::exists(prefix_ / "bin" / "Veloria.ini"));

  // Set again without a change writes back what the start read: still the audio CD.
  auto dialog = RunAsNobody(installed, {"/c"});
  const std::optional<Point> origin = WaitForDialog(20s);
  ASSERT_TRUE(origin);
  Click(*origin, testing::kSetButton);
  ASSERT_EQ(dialog->WaitForExit(10s), 0);
  EXPECT_NE(testing::ReadAll(ini).find(std::string(kKindKey) + "=1\r\n"), std::string::npos) << testing::ReadAll(ini);
}

TEST_F(Installed, XScreenSaverRunsItAsItsHackAndEndsIt) {
  // The test's own install: the hack's folder writable by its user, so that the sprite file is
  // made and must go.
  const fs::path bin = prefix_ / "bin";
  if (!ownPrefix_.empty()) {
    fs::permissions(bin, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_EQ(chown(bin.c_str(), kNobody, kNobody), 0);
  }
  {
    std::ofstream config(home_ / ".xscreensaver");
    config << "timeout: 0:30:00\nlock: False\nsplash: False\nfade: False\nunfade: False\nmode: one\nselected: 0\n"
           << "programs: \\\n  GL: " << (prefix_ / "libexec" / "xscreensaver" / "veloria").string() << " -root \\n\\\n\n";
  }
  ASSERT_EQ(chown((home_ / ".xscreensaver").c_str(), kNobody, kNobody), 0);
  auto daemon = RunAsNobody("/usr/bin/xscreensaver", {"-no-splash"});
  ASSERT_TRUE(testing::Eventually([&] { return XScreenSaverCommand("-version") == 0; }, 20s)) << "the daemon is up";

  const auto activated = std::chrono::steady_clock::now();
  ASSERT_EQ(XScreenSaverCommand("-activate"), 0);
  EXPECT_TRUE(testing::Eventually([&] { return testing::LightsShown(ScreenShot()); }, 5s)) << "lights within 5 s";
  RecordProperty("activate_to_lights_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                std::chrono::steady_clock::now() - activated)
                                                                .count()));
  EXPECT_EQ(InstalledProcesses(), 1) << "one copy on the one screen";
  EXPECT_EQ(fs::exists(bin / "Veloria.bmp"), !ownPrefix_.empty());
  EXPECT_EQ(FindWindowTitled(x_.display(), "Veloria_Main1"), 0u);
  EXPECT_EQ(FindWindowTitled(x_.display(), "Veloria_Main2"), 0u);

  std::this_thread::sleep_for(60s);  // the daemon's window must not come above the lights
  EXPECT_TRUE(testing::Eventually([&] { return testing::LightsShown(ScreenShot()); }, 5s)) << "still lights 60 s later";
  EXPECT_EQ(FindWindowTitled(x_.display(), "Veloria_Main2"), 0u);

  ASSERT_EQ(XScreenSaverCommand("-deactivate"), 0);
  EXPECT_TRUE(testing::Eventually([&] { return InstalledProcesses() == 0; }, 2s)) << "no veloria left";
  EXPECT_FALSE(fs::exists(bin / "Veloria.bmp")) << "the sprite file is removed";
  XScreenSaverCommand("-exit");
  EXPECT_TRUE(daemon->WaitForExit(10s).has_value());
}

}  // namespace
}  // namespace veloria
