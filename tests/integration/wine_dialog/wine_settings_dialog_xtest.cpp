// Settings mode of the Windows program for real: "Veloria.scr /c" under Wine on a virtual X server,
// driven by XTest clicks and key presses; the settings file's Shift_JIS bytes and a screenshot of
// the dialog are checked.
// GoogleTest before Xlib: Xlib defines None as a macro.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/image.h"
#include "platform/posix/profile_file.h"
#include "settings/settings.h"
#include "tests/support/glyph_check.h"
#include "tests/support/process.h"
#include "tests/support/settings_dialog_screen.h"

namespace veloria {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using testing::kPanelX;
using testing::kPanelY;
using testing::Point;
using testing::ReadAll;

// Places in the dialog's client area.
constexpr Point kCdCaption{kPanelX + 44 + 10, kPanelY + 56 + 6};
constexpr Point kRepeatField{kPanelX + 112 + 10, kPanelY + 52 + 10};
constexpr Point kLightsUpArrow{kPanelX + 308 + 10, kPanelY + 52 + 4};

// A sound file in a folder with Japanese characters: "音楽/曲.mp3" beside the program, its name on
// the Linux side in UTF-8 and on the Windows side in Shift_JIS.
constexpr char kSoundFolderUtf8[] = "\xE9\x9F\xB3\xE6\xA5\xBD", kSoundFileUtf8[] = "\xE6\x9B\xB2.mp3";
constexpr char kSoundFolderSjis[] = "\x89\xB9\x8A\x79", kSoundFileSjis[] = "\x8B\xC8.mp3";

// The Windows path of a file of this machine through Wine's drive Z:.
std::string WindowsPath(const fs::path& folder) {
  std::string path = "Z:" + folder.string();
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

class WineSettingsDialog : public testing::SettingsDialogOnScreen {
 protected:
  void SetUp() override {
    if (!fs::exists(VELORIA_WINDOWS_PROGRAM)) GTEST_SKIP() << "no Windows build at " << VELORIA_WINDOWS_PROGRAM;
    ASSERT_TRUE(x_.running()) << "Xvfb did not start";
    // One prefix for all these tests, one test at a time: its wineserver serves one display.
    fs::create_directories(fs::path(VELORIA_WINE_PREFIX).parent_path());
    lock_ = open((std::string(VELORIA_WINE_PREFIX) + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(lock_, 0);
    ASSERT_EQ(flock(lock_, LOCK_EX), 0);
    EndWineServer();
    program_ = testing::CopyIntoNewFolder(VELORIA_WINDOWS_PROGRAM, "veloria-wine-dialog");
    ini_ = fs::path(program_).parent_path() / "Veloria.ini";
    setenv("VELORIA_WINEPREFIX", VELORIA_WINE_PREFIX, 1);
    // A Japanese system: the ANSI code page is Shift_JIS (932). Wine takes it from the locale, and
    // names this machine's files in the locale's encoding: the locale is made here if need be.
    const fs::path locales = fs::path(VELORIA_WINE_PREFIX).parent_path() / "locale";
    if (!fs::exists(locales / "ja_JP.UTF-8")) {
      fs::create_directories(locales);
      const std::string command = "localedef -i ja_JP -f UTF-8 '" + (locales / "ja_JP.UTF-8").string() + "' >/dev/null 2>&1";
      (void)std::system(command.c_str());
    }
    ASSERT_TRUE(fs::exists(locales / "ja_JP.UTF-8")) << "localedef could not make ja_JP.UTF-8";
    setenv("LOCPATH", locales.c_str(), 1);
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
  }

  void TearDown() override {
    if (lock_ < 0) return;
    EndWineServer();
    if (!program_.empty()) fs::remove_all(fs::path(program_).parent_path());
    close(lock_);
  }

  static void EndWineServer() {
    const std::string command = "WINEPREFIX='" + std::string(VELORIA_WINE_PREFIX) + "' wineserver -k >/dev/null 2>&1";
    (void)std::system(command.c_str());
  }

  std::unique_ptr<testing::Process> StartSettingsMode() {
    return std::make_unique<testing::Process>(VELORIA_WINE_RUN, std::vector<std::string>{program_, "/c"});
  }

  std::optional<Point> WaitForDialog() {
    return SettingsDialogOnScreen::WaitForDialog(90s);  // the first run makes the Wine prefix
  }

  int lock_ = -1;
  std::string program_;
  fs::path ini_;
};

// The settings file as the Linux program leaves it after the same choices: its own profile
// writer, run over a copy of the file as it was before.
std::string AsLinuxWrites(const std::string& before, const std::string& kind, const std::string& repeat,
                          const std::string& file, const std::string& lights) {
  const fs::path path = fs::temp_directory_path() / ("veloria-linux-ini-" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << before;
  ProfileFile profile;
  profile.WriteString(ini::kSection, ini::kBgmKind, kind, path.string());
  profile.WriteString(ini::kSection, ini::kBgmRepeat, repeat, path.string());
  profile.WriteString(ini::kSection, ini::kBgmFile, file, path.string());
  profile.WriteString(ini::kSection, ini::kLightCount, lights, path.string());
  std::string bytes = ReadAll(path);
  fs::remove(path);
  return bytes;
}

TEST_F(WineSettingsDialog, ShowsTheDesignAndSetStoresTheFourKeys) {
  const fs::path folder = fs::path(program_).parent_path();
  fs::create_directories(folder / kSoundFolderUtf8);
  std::ofstream(folder / kSoundFolderUtf8 / kSoundFileUtf8, std::ios::binary) << "ID3";
  const std::string soundFile = WindowsPath(folder) + "\\" + kSoundFolderSjis + "\\" + kSoundFileSjis;
  const std::string before = std::string("[Section]\r\n") + ini::kBgmKind + "=0\r\n" + ini::kBgmRepeat + "=0\r\n" +
                             ini::kBgmFile + "=" + soundFile + "\r\n" + ini::kLightCount + "=2\r\n";
  std::ofstream(ini_, std::ios::binary) << before;
  const auto dialog = StartSettingsMode();
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin) << "no window \"<Veloria>\" with its gradient";
  EXPECT_EQ(size_.x, 559);
  EXPECT_EQ(size_.y, 274);

  const Image shot = Screenshot(*origin);
  std::ofstream(fs::path(VELORIA_SCREENSHOT_DIR) / "settings-dialog-windows.bmp", std::ios::binary) << EncodeBmp(shot);

  // Japanese labels drawn with real glyphs: "音楽CD", "なし", "曲目をﾘﾋﾟｰﾄ", "ﾗｲﾄの数" (inside its frame).
  ExpectTheDesign(shot, {{44, 52, 60, 20}, {44, 72, 40, 20}, {156, 52, 90, 20}, {290, 22, 80, 17}});
  // The stored path in lbl_Fname.
  EXPECT_GE(testing::CheckGlyphs(shot, kPanelX + 74, kPanelY + 118, 300, 17).glyphs, 20);

  // "音楽CD" with the right mouse button, "12" typed into the combo, the light count raised from
  // 2 to 5 with the scroll bar's upper arrow, then "設定".
  Click(*origin, kCdCaption, 3);
  const Image chosen = Screenshot(*origin);
  const std::uint8_t* cdNow = chosen.at(kPanelX + 28 + 6, kPanelY + 56 + 6);
  EXPECT_GT(cdNow[2], cdNow[0] + 60) << "the audio CD's mark chosen";
  Click(*origin, kRepeatField);
  Type(XK_1);
  Type(XK_2);
  for (int i = 0; i < 3; ++i) Click(*origin, kLightsUpArrow);
  Click(*origin, testing::kSetButton);
  ASSERT_EQ(dialog->WaitForExit(20s), 0);

  const std::string written = ReadAll(ini_);
  EXPECT_EQ(written, AsLinuxWrites(before, "1", "12", soundFile, "5"));
  EXPECT_EQ(written, std::string("[Section]\r\n") + ini::kBgmKind + "=1\r\n" + ini::kBgmRepeat + "=12\r\n" +
                         ini::kBgmFile + "=" + soundFile + "\r\n" + ini::kLightCount + "=5\r\n");
}

TEST_F(WineSettingsDialog, CancelLeavesTheSettingsFileByteForByte) {
  const std::string stored = std::string("; the user's own notes\r\n[Section]\r\n") + ini::kBgmKind + "=0\r\n" +
                             ini::kLightCount + "=7\r\n";
  std::ofstream(ini_, std::ios::binary) << stored;
  const auto written = fs::last_write_time(ini_);

  const auto dialog = StartSettingsMode();
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin);
  Click(*origin, kCdCaption);
  Click(*origin, kRepeatField);
  Type(XK_3);
  Click(*origin, kLightsUpArrow);
  Click(*origin, testing::kCancelButton);
  ASSERT_EQ(dialog->WaitForExit(20s), 0);
  EXPECT_EQ(ReadAll(ini_), stored);
  EXPECT_EQ(fs::last_write_time(ini_), written);
}

// The folder can no longer be written by this user (root included): nothing may be made in an
// immutable folder; without that attribute (a file system that lacks it) the mode bits serve a
// user other than root. Empty when neither held; else how it was done.
std::string MakeUnwritable(const fs::path& folder) {
  const auto writable = [&] {
    const fs::path probe = folder / ".probe";
    const bool made = std::ofstream(probe).good();
    fs::remove(probe);
    return made;
  };
  fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  if (!writable()) return "chmod a-w";
  if (std::system(("chattr +i '" + folder.string() + "' 2>/dev/null").c_str()) == 0 && !writable()) return "chattr +i";
  return {};
}

void MakeWritable(const fs::path& folder) {
  (void)std::system(("chattr -i '" + folder.string() + "' 2>/dev/null").c_str());
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
}

// The settings file in the Wine user's %LOCALAPPDATA%\Veloria, once there is one.
std::optional<fs::path> UserSettingsFile() {
  std::error_code error;
  for (const auto& user : fs::directory_iterator(fs::path(VELORIA_WINE_PREFIX) / "drive_c" / "users", error)) {
    const fs::path ini = user.path() / "AppData" / "Local" / "Veloria" / "Veloria.ini";
    if (fs::exists(ini)) return ini;
  }
  return std::nullopt;
}

TEST_F(WineSettingsDialog, InAFolderItCannotWriteSetStoresInLocalAppDataAndTheNextStartReadsIt) {
  if (const auto old = UserSettingsFile()) fs::remove(*old);
  const fs::path folder = fs::path(program_).parent_path();
  const std::string how = MakeUnwritable(folder);
  if (how.empty()) GTEST_SKIP() << "no way to make a folder unwritable for this user here";
  RecordProperty("unwritable_by", how);
  struct Restore {
    fs::path folder;
    ~Restore() {
      MakeWritable(folder);
      unsetenv("VELORIA_WINE_HOME");
    }
  } restore{folder};
  // Wine's home would be beside the program.
  setenv("VELORIA_WINE_HOME", (fs::path(VELORIA_WINE_PREFIX).parent_path() / "home").c_str(), 1);

  for (bool chooseCd : {true, false}) {
    auto dialog = StartSettingsMode();
    const std::optional<Point> origin = WaitForDialog();
    ASSERT_TRUE(origin) << "no dialog";
    if (chooseCd) Click(*origin, kCdCaption);
    Click(*origin, testing::kSetButton);  // the second time: what the start read is written back
    ASSERT_EQ(dialog->WaitForExit(20s), 0);
    const std::optional<fs::path> ini = UserSettingsFile();
    ASSERT_TRUE(ini) << "no Veloria.ini in %LOCALAPPDATA%\\Veloria";
    EXPECT_NE(ReadAll(*ini).find("BGM\x8B\xE6\x95\xAA=1\r\n"), std::string::npos) << ReadAll(*ini);
    EXPECT_FALSE(fs::exists(ini_)) << "nothing beside the program";
  }
  fs::remove(*UserSettingsFile());
}

}  // namespace
}  // namespace veloria
