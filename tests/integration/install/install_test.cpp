// The installed program for real: "cmake --install" into a prefix that nobody may write, the
// program run by an unprivileged user on a virtual X server. The glow comes from memory as it
// would from the sprite file, and the settings go to that user's ~/.config/veloria. Debian's
// XScreenSaver daemon runs the installed hack.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/image.h"
#include "platform/x11/window_lookup.h"
#include "settings/settings.h"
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
using testing::MillisecondsSince;
constexpr Point kCdCaption{testing::kPanelX + 44 + 12, testing::kPanelY + 56 + 6};
constexpr char kKindKey[] = "BGM\x8B\xE6\x95\xAA";

// The installs of the tests (cmake --install, cpack) take turns while one is held: each writes
// install_manifest.txt in the build folder.
class InstallTurn {
 public:
  InstallTurn() : lock_(open((fs::path(VELORIA_BUILD_DIR) / "install.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    taken_ = lock_ >= 0 && flock(lock_, LOCK_EX) == 0;
  }
  ~InstallTurn() {
    if (lock_ >= 0) close(lock_);
  }
  InstallTurn(const InstallTurn&) = delete;
  InstallTurn& operator=(const InstallTurn&) = delete;
  bool taken() const { return taken_; }

 private:
  int lock_;
  bool taken_ = false;
};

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
      ASSERT_TRUE(Install(prefix_, manifest_)) << "cmake --install";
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

  // cmake --install into the prefix; manifest is then the install_manifest.txt it wrote.
  static bool Install(const fs::path& prefix, std::string& manifest) {
    const InstallTurn turn;
    if (!turn.taken()) return false;
    testing::Process install(VELORIA_CMAKE, {"--install", VELORIA_BUILD_DIR, "--prefix", prefix.string()});
    const bool installed = install.WaitForExit(60s) == 0;
    manifest = testing::ReadAll(fs::path(VELORIA_BUILD_DIR) / "install_manifest.txt");
    return installed;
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

  // The fields of /proc/<pid>/status that start with the key, such as "SigCgt:".
  static std::string StatusField(const fs::path& process, const std::string& key) {
    std::istringstream status(testing::ReadAll(process / "status"));
    for (std::string line; std::getline(status, line);)
      if (line.starts_with(key)) return line.substr(key.size());
    return {};
  }
  static std::string CommandOf(const fs::path& process) {
    std::string command = testing::ReadAll(process / "cmdline");
    std::replace(command.begin(), command.end(), '\0', ' ');
    return command;
  }
  // The processes whose parent is pid.
  static int ChildrenOf(pid_t pid) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
      const std::string parent = StatusField(entry.path(), "PPid:");
      count += !parent.empty() && std::stol(parent) == pid;
    }
    return count;
  }

  // The hack as the daemon's graphics process started it (the installed program, not a helper).
  std::vector<pid_t> HackProcesses() {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error))
      if (CommandOf(entry.path()).starts_with((prefix_ / "libexec" / "xscreensaver" / "veloria").string()))
        found.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    return found;
  }
  // The daemon's graphics process is there and no longer catches SIGTERM (bit 15 of SigCgt): it
  // began to unblank and stopped.
  bool DaemonStalledUnblanking() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
      if (!CommandOf(entry.path()).starts_with("xscreensaver-gfx")) continue;
      const std::string parent = StatusField(entry.path(), "PPid:"), caughtMask = StatusField(entry.path(), "SigCgt:");
      if (parent.empty() || caughtMask.empty() || std::stol(parent) != daemonPid_) continue;
      const unsigned long caught = std::stoul(caughtMask, nullptr, 16);
      return (caught & (1ul << (SIGTERM - 1))) == 0;
    }
    return false;
  }

  // What a failure needs to be understood: the daemon's processes and the installed program's, each
  // with its state, where it waits and its signals.
  std::string DaemonAndHackProcesses() {
    std::string out;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
      const std::string command = CommandOf(entry.path());
      if (command.find("xscreensaver") == std::string::npos && command.find(prefix_.string()) == std::string::npos)
        continue;
      out += entry.path().filename().string() + " " + command + "[" + testing::ReadAll(entry.path() / "wchan") + "]";
      std::istringstream status(testing::ReadAll(entry.path() / "status"));
      for (std::string line; std::getline(status, line);)
        if (line.starts_with("State") || line.starts_with("PPid") || line.starts_with("Sig")) out += " " + line;
      out += "\n";
    }
    return out;
  }

  pid_t daemonPid_ = 0;
  fs::path prefix_, home_;
  fs::path ownPrefix_;  // the test's own install, empty for the package's
  std::string manifest_;  // its install_manifest.txt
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
  daemonPid_ = daemon->pid();
  ASSERT_TRUE(testing::Eventually([&] { return XScreenSaverCommand("-version") == 0; }, 20s)) << "the daemon is up";
  // Its start is over once the helpers it starts beside it (authentication, the systemd watcher that
  // finds no system bus here) have ended; it is activated only then.
  ASSERT_TRUE(testing::Eventually([&] { return ChildrenOf(daemon->pid()) == 0; }, 20s))
      << "the daemon's helpers still run:\n"
      << DaemonAndHackProcesses();

  const auto activated = std::chrono::steady_clock::now();
  ASSERT_EQ(XScreenSaverCommand("-activate"), 0);
  // The bounds are the most a loaded machine may take; how long it takes is recorded, not judged.
  EXPECT_TRUE(testing::Eventually([&] { return testing::LightsShown(ScreenShot()); }, 30s)) << "lights";
  RecordProperty("activate_to_lights_ms", MillisecondsSince(activated));
  EXPECT_EQ(InstalledProcesses(), 1) << "one copy on the one screen";
  EXPECT_EQ(fs::exists(bin / "Veloria.bmp"), !ownPrefix_.empty());
  EXPECT_EQ(FindWindowTitled(x_.display(), "Veloria_Main1"), 0u);
  EXPECT_EQ(FindWindowTitled(x_.display(), "Veloria_Main2"), 0u);

  std::this_thread::sleep_for(60s);  // the daemon's window must not come above the lights
  EXPECT_TRUE(testing::Eventually([&] { return testing::LightsShown(ScreenShot()); }, 30s)) << "still lights 60 s later";
  EXPECT_EQ(FindWindowTitled(x_.display(), "Veloria_Main2"), 0u);

  const auto deactivated = std::chrono::steady_clock::now();
  ASSERT_EQ(XScreenSaverCommand("-deactivate"), 0);
  // The daemon passes the end on to its graphics process, which signals the hack: under load that
  // chain alone has taken over 2 s. Now and then (a GL hack of the daemon's own too) the graphics
  // process starts to unblank, its SIGTERM handler put back to the default, and stops before it
  // signals the hack: then the test sends the SIGTERM it would have sent.
  if (!testing::Eventually([&] { return InstalledProcesses() == 0; }, 10s) && DaemonStalledUnblanking()) {
    RecordProperty("daemon_stalled_unblanking", 1);
    for (const pid_t hack : HackProcesses()) kill(hack, SIGTERM);
  }
  EXPECT_TRUE(testing::Eventually([&] { return InstalledProcesses() == 0; }, 30s))
      << "no veloria left; the processes:\n"
      << DaemonAndHackProcesses();
  RecordProperty("deactivate_to_end_ms", MillisecondsSince(deactivated));
  EXPECT_FALSE(fs::exists(bin / "Veloria.bmp")) << "the sprite file is removed";
  XScreenSaverCommand("-exit");
  EXPECT_TRUE(daemon->WaitForExit(10s).has_value());
}

TEST_F(Installed, TheProgramIsStrippedAndTheManifestListsEveryInstalledFileAndLink) {
  if (ownPrefix_.empty()) GTEST_SKIP() << "the package is removed by apt-get";
  int status = -1;
  const std::string sections = testing::OutputOf("readelf -S '" + (prefix_ / "bin" / "veloria").string() + "'", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(sections.find(".text"), std::string::npos) << sections;
  EXPECT_EQ(sections.find(".debug_info"), std::string::npos) << "cmake --install strips, as the package does";
  SetWritable(prefix_, true);
  std::istringstream lines(manifest_);
  int removed = 0;
  for (std::string line; std::getline(lines, line);) removed += fs::remove(line);
  EXPECT_GT(removed, 10);
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(prefix_))
    if (!entry.is_directory() || entry.is_symlink()) left.push_back(entry.path().string());
  EXPECT_TRUE(left.empty()) << "left after removing what install_manifest.txt lists: " << left.front();
  EXPECT_FALSE(fs::exists(fs::symlink_status(prefix_ / "libexec" / "xscreensaver" / "veloria")));
}

// What XScreenSaver's settings offer for the hack, as its description file says, and what the
// installed hack makes of it: the command with each option added, as the settings program adds it.
TEST_F(Installed, TheHackDescriptionsOptionsAreTheHacksOwn) {
  const std::string xml = testing::ReadAll(prefix_ / "share" / "xscreensaver" / "config" / "veloria.xml");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(xml, m, std::regex(R"re(<command arg="([^"]*)")re"))) << xml;
  const std::string command = m[1];
  EXPECT_EQ(command, "-root");
  ASSERT_TRUE(std::regex_search(
      xml, m,
      std::regex(R"re(<number id="lights" type="slider" arg="([^"%]*)%"[^>]*low="(\d+)" high="(\d+)" default="(\d+)")re")))
      << xml;
  const std::string lightsArg = m[1];
  const int low = std::stoi(m[2]), high = std::stoi(m[3]), byDefault = std::stoi(m[4]);
  EXPECT_EQ(lightsArg, "-lights ");
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 15);
  // At its default the settings program passes no option and the settings file's number (by
  // default 3 lights) is drawn: the same number either way.
  EXPECT_EQ(byDefault, ini::kDefaultLightCount + 1);
  ASSERT_TRUE(std::regex_search(xml, m, std::regex(R"re(<boolean id="showfps" _label="Show frame rate" arg-set="([^"]*)"/>)re")))
      << xml;
  const std::string fpsArg = m[1];
  EXPECT_EQ(fpsArg, "-fps");
  EXPECT_TRUE(std::regex_search(xml, std::regex(R"(Written by [^;\n]+; \d{4}\.\s*</_description>)"))) << xml;

  const fs::path hack = prefix_ / "libexec" / "xscreensaver" / "veloria";
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{command, "-lights", std::to_string(low)},
                                             {command, "-lights", std::to_string(high), fpsArg}}) {
    XClearWindow(x_.display(), DefaultRootWindow(x_.display()));  // no lights left from the run before
    XSync(x_.display(), False);
    ASSERT_FALSE(testing::LightsShown(ScreenShot()));
    auto running = RunAsNobody(hack, arguments);
    EXPECT_TRUE(testing::Eventually([&] { return testing::LightsShown(ScreenShot()); }, 10s)) << arguments[2];
    running->Signal(SIGTERM);
    EXPECT_EQ(running->WaitForExit(5s), 0) << arguments[2];
  }
  for (const int outside : {low - 1, high + 1})
    EXPECT_EQ(RunAsNobody(hack, {command, "-lights", std::to_string(outside)})->WaitForExit(5s), 1) << outside;
}

// The Debian package as cpack makes it: no error or warning from lintian, valid AppStream
// metadata, and the program built with Debian's hardening, as readelf shows it.
TEST(Package, LintianFindsNothingAndTheProgramIsHardened) {
  char folder[] = "/tmp/veloria-package-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const fs::path out = folder;
  int status = -1;
  std::optional<InstallTurn> turn(std::in_place);
  ASSERT_TRUE(turn->taken());
  const std::string made = testing::OutputOf(std::string("'") + VELORIA_CPACK + "' -G DEB --config '" +
                                                 VELORIA_BUILD_DIR + "/CPackConfig.cmake' -B '" + out.string() + "' 2>&1",
                                             status);
  turn.reset();
  ASSERT_EQ(status, 0) << made;
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(out))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty()) << made;

  const std::string lintian = testing::OutputOf(
      "lintian --fail-on error,warning --tag-display-limit 0 '" + deb.string() + "' 2>&1", status);
  EXPECT_EQ(status, 0) << lintian;
  EXPECT_EQ(lintian.find("\nE: "), std::string::npos) << lintian;
  EXPECT_EQ(lintian.find("\nW: "), std::string::npos) << lintian;

  const fs::path tree = out / "tree";
  testing::OutputOf("dpkg-deb -x '" + deb.string() + "' '" + tree.string() + "'", status);
  ASSERT_EQ(status, 0);
  const fs::path metainfo = tree / "usr/share/metainfo/org.veloria.veloria.metainfo.xml";
  const std::string validation =
      testing::OutputOf("appstreamcli validate --no-net '" + metainfo.string() + "' 2>&1", status);
  EXPECT_EQ(status, 0) << validation;
  if (!VELORIA_HARDENED) {
    fs::remove_all(out);
    GTEST_SKIP() << "this build has no hardening flags (sanitizers): lintian and AppStream checked only";
  }
  const std::string program = (tree / "usr" / "bin" / "veloria").string();
  const std::string headers = testing::OutputOf("readelf -W -h -l -d '" + program + "'", status);
  ASSERT_EQ(status, 0) << headers;
  EXPECT_NE(headers.find("DYN (Position-Independent Executable file)"), std::string::npos) << "PIE";
  EXPECT_NE(headers.find("GNU_RELRO"), std::string::npos) << "RELRO";
  EXPECT_TRUE(std::regex_search(headers, std::regex(R"(\(FLAGS_1\).*\bNOW\b)"))) << "bound at load time";
  const std::string symbols = testing::OutputOf("readelf -W --dyn-syms '" + program + "'", status);
  EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos) << "stack protector";
  EXPECT_TRUE(std::regex_search(symbols, std::regex(R"(__\w+_chk\b)"))) << "fortified functions";
  EXPECT_EQ(testing::OutputOf("readelf -S '" + program + "'", status).find(".debug_info"), std::string::npos) << "stripped";
  fs::remove_all(out);
}

}  // namespace
}  // namespace veloria
