// Settings mode of the Windows program for real: "Veloria.scr /c" under Wine on a virtual X server,
// driven by XTest clicks and key presses; the settings file's Shift_JIS bytes and a screenshot of
// the dialog are checked, on Japanese and English systems with the design's fonts only and with
// the fonts that common packages bring along.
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
#include <tuple>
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

// A system the dialog runs on: the fonts Wine sees (tools/wine-run.sh: the design's only, or those
// with the fonts that common packages bring along, among them a CJK-only face), and its language:
// Japanese (the ANSI code page is Shift_JIS, 932) or English (1252), where the font mapper hands a
// missing Japanese face to the CJK-only one.
struct System {
  const char* name;
  const char* fonts;
  bool japanese;
};
void PrintTo(const System& system, std::ostream* out) { *out << system.name; }
constexpr System kJapaneseDesignFonts{"JapaneseDesignFonts", "design", true};
constexpr System kJapaneseSystems[] = {kJapaneseDesignFonts, {"JapaneseCommonFonts", "common", true}};
constexpr System kSystems[] = {kJapaneseSystems[0], kJapaneseSystems[1], {"EnglishCommonFonts", "common", false}};

class WineSettingsDialog : public testing::SettingsDialogOnScreen {
 protected:
  virtual System Machine() const { return kJapaneseDesignFonts; }

  void SetUp() override {
    if (!fs::exists(VELORIA_WINDOWS_PROGRAM)) GTEST_SKIP() << "no Windows build at " << VELORIA_WINDOWS_PROGRAM;
    ASSERT_TRUE(x_.running()) << "Xvfb did not start";
    // One prefix per system for all these tests, one test at a time: its wineserver serves one display.
    prefix_ = std::string(VELORIA_WINE_PREFIX) + "-" + Machine().name;
    fs::create_directories(fs::path(prefix_).parent_path());
    lock_ = open((prefix_ + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(lock_, 0);
    ASSERT_EQ(flock(lock_, LOCK_EX), 0);
    EndWineServer();
    program_ = testing::CopyIntoNewFolder(VELORIA_WINDOWS_PROGRAM, "veloria-wine-dialog");
    ini_ = fs::path(program_).parent_path() / "Veloria.ini";
    setenv("VELORIA_WINEPREFIX", prefix_.c_str(), 1);
    setenv("VELORIA_WINE_FONTS", Machine().fonts, 1);
    // Wine takes the ANSI code page from the locale, and names this machine's files in the
    // locale's encoding: the Japanese locale is made here if need be.
    const fs::path locales = fs::path(VELORIA_WINE_PREFIX).parent_path() / "locale";
    if (!fs::exists(locales / "ja_JP.UTF-8")) {
      fs::create_directories(locales);
      const std::string command = "localedef -i ja_JP -f UTF-8 '" + (locales / "ja_JP.UTF-8").string() + "' >/dev/null 2>&1";
      std::ignore = std::system(command.c_str());
    }
    ASSERT_TRUE(fs::exists(locales / "ja_JP.UTF-8")) << "localedef could not make ja_JP.UTF-8";
    setenv("LOCPATH", locales.c_str(), 1);
    setenv("LC_ALL", Machine().japanese ? "ja_JP.UTF-8" : "C.UTF-8", 1);
    SetScreenDpi(96);
  }

  // The prefix's screen resolution, which Wine reads at start from the user's LogPixels. The
  // prefix and its font set's fontconfig file are made first if need be: the program given an
  // unknown mode ends at once.
  void SetScreenDpi(int dpi) {
    const std::string fonts = prefix_ + ".fonts.conf";
    if (!fs::exists(prefix_ + "/.veloria-ready") || !fs::exists(fonts)) {
      const std::string boot = "DISPLAY= '" + std::string(VELORIA_WINE_RUN) + "' '" + program_ + "' /x >/dev/null 2>&1";
      std::ignore = std::system(boot.c_str());
    }
    ASSERT_TRUE(fs::exists(fonts)) << "tools/wine-run.sh made no fontconfig file for the fonts " << Machine().fonts
                                   << ": are the font packages of tools/setup-debian.sh installed?";
    const std::string command = "export WINEPREFIX='" + prefix_ + "' FONTCONFIG_FILE='" + fonts +
                                "' WINEDEBUG=-all DISPLAY=; wine reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d " +
                                std::to_string(dpi) + " /f >/dev/null 2>&1 && wineserver -w";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the prefix's LogPixels";
  }

  void TearDown() override {
    if (lock_ < 0) return;
    EndWineServer();
    if (!program_.empty()) fs::remove_all(fs::path(program_).parent_path());
    close(lock_);
  }

  void EndWineServer() const {
    const std::string command = "WINEPREFIX='" + prefix_ + "' wineserver -k >/dev/null 2>&1";
    std::ignore = std::system(command.c_str());
  }

  std::unique_ptr<testing::Process> StartSettingsMode() {
    return std::make_unique<testing::Process>(VELORIA_WINE_RUN, std::vector<std::string>{program_, "/c"});
  }

  std::optional<Point> WaitForDialog(int dpi = 96) {
    return SettingsDialogOnScreen::WaitForDialog(90s, dpi);  // the first run makes the Wine prefix
  }

  int lock_ = -1;
  std::string prefix_, program_;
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

// The look and the keys with each font set.
class WineSettingsDialogOn : public WineSettingsDialog, public ::testing::WithParamInterface<System> {
 protected:
  System Machine() const override { return GetParam(); }
};

// Whether the ink of light text in the rectangle is a box: its bounding rectangle's left and
// right columns inked almost all the way down, as the stand-in of a missing character is drawn.
bool InkIsABox(const Image& shot, int left, int top, int width, int height) {
  int x0 = left + width, x1 = -1, y0 = top + height, y1 = -1;
  const auto lit = [&](int x, int y) { return testing::Brightness(shot.at(x, y)) > 140; };
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x)
      if (lit(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  if (x1 < 0) return false;
  const auto column = [&](int x) {
    int count = 0;
    for (int y = y0; y <= y1; ++y) count += lit(x, y) || lit(x + (x == x0 ? 1 : -1), y);
    return count;
  };
  const int rows = y1 - y0 + 1;
  return rows >= 6 && column(x0) * 10 >= rows * 9 && column(x1) * 10 >= rows * 9;
}

TEST_P(WineSettingsDialogOn, ShowsTheDesignAndSetStoresTheFourKeys) {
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
  std::ofstream(fs::path(VELORIA_SCREENSHOT_DIR) / (std::string("settings-dialog-windows-") + GetParam().name + ".bmp"),
                std::ios::binary)
      << EncodeBmp(shot);

  // Japanese labels drawn with real glyphs: "音楽CD", "なし", "曲目をﾘﾋﾟｰﾄ", "ﾗｲﾄの数" (inside its frame).
  ExpectTheDesign(shot, {{44, 52, 60, 20}, {44, 72, 40, 20}, {156, 52, 90, 20}, {290, 22, 80, 17}});
  // The stored path in lbl_Fname.
  EXPECT_GE(testing::CheckGlyphs(shot, kPanelX + 74, kPanelY + 118, 300, 17).glyphs, 20);
  // Latin letters and digits drawn with real glyphs too: "BGM", "MP3、WAV" and the number of
  // lights, "3", whose one glyph is no box.
  const testing::GlyphCheck bgm = testing::CheckGlyphs(shot, kPanelX + 21, kPanelY + 21, 111, 19);
  EXPECT_EQ(bgm.glyphs, 3);
  EXPECT_EQ(bgm.boxes, 0);
  const testing::GlyphCheck file = testing::CheckGlyphs(shot, kPanelX + 43, kPanelY + 94, 150, 20);
  EXPECT_GE(file.glyphs, 5) << "\"WAV\" may touch";
  EXPECT_EQ(file.boxes, 0);
  EXPECT_FALSE(InkIsABox(shot, kPanelX + 334, kPanelY + 52, 40, 22)) << "the number of lights";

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

// Japanese file names need the Japanese code page.
INSTANTIATE_TEST_SUITE_P(Systems, WineSettingsDialogOn, ::testing::ValuesIn(kJapaneseSystems),
                         [](const auto& info) { return std::string(info.param.name); });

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

// At 96, 120 and 144 dots per inch every label's and caption's glyphs lie inside its own control,
// and Tab moves the focus among the controls that take it, in the design's order.
class WineDialogAtDpi : public WineSettingsDialog, public ::testing::WithParamInterface<std::tuple<int, System>> {
 protected:
  System Machine() const override { return std::get<1>(GetParam()); }
  int Dpi() const { return std::get<0>(GetParam()); }
  int P(int designPixels) const { return testing::Scaled(designPixels, Dpi()); }
  // White text on the dark panel and the gradient; dark text on a button's face.
  static bool White(const std::uint8_t* p) { return std::min({p[0], p[1], p[2]}) > 200; }
  static bool Dark(const std::uint8_t* p) { return std::max({p[0], p[1], p[2]}) < 90; }

  struct Ink {
    int count = 0, left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  };
  // The ink of a rectangle in design pixels of the client area (the panel's places moved by it).
  Ink InkIn(const Image& shot, int left, int top, int width, int height, bool (*ink)(const std::uint8_t*)) const {
    Ink found;
    for (int y = P(top); y < P(top + height); ++y)
      for (int x = P(left); x < P(left + width); ++x)
        if (ink(shot.at(x, y))) {
          ++found.count;
          found.left = std::min(found.left, x), found.right = std::max(found.right, x);
          found.top = std::min(found.top, y), found.bottom = std::max(found.bottom, y);
        }
    return found;
  }

  // The ring of a focused button: light blue down its sides.
  bool Focused(const Image& shot, int left, int top, int height) const {
    const std::uint8_t* side = shot.at(P(left) + P(2), P(top) + P(height) / 2);
    return side[2] > side[0] + 40;
  }
};

TEST_P(WineDialogAtDpi, EveryLabelLiesInsideItsControlAndTabMovesTheFocus) {
  SetScreenDpi(Dpi());
  const fs::path song = fs::path(program_).parent_path() / "song.mp3";
  std::ofstream(song, std::ios::binary) << "ID3";
  std::ofstream(ini_, std::ios::binary) << std::string("[Section]\r\n") + ini::kBgmKind + "=2\r\n" + ini::kBgmFile + "=" +
                                                 WindowsPath(song.parent_path()) + "\\song.mp3\r\n" + ini::kLightCount + "=2\r\n";
  const auto dialog = StartSettingsMode();
  const std::optional<Point> origin = WaitForDialog(Dpi());
  ASSERT_TRUE(origin) << "no dialog laid out for " << Dpi() << " dots per inch";
  MoveTo(*origin, Point{P(kPanelX + 200), P(kPanelY + 195)});  // the pointer on the panel, off the buttons
  const Image shot = Screenshot(*origin, size_);
  std::ofstream(fs::path(VELORIA_SCREENSHOT_DIR) / (std::string("settings-dialog-windows-") + Machine().name + "-" + std::to_string(Dpi()) + ".bmp"),
                std::ios::binary)
      << EncodeBmp(shot);

  // Each label: its ink inside the rectangle that is its own (design pixels of the client area),
  // and none on the rectangle's edge, where it would run into its neighbour.
  struct Label {
    const char* name;
    int left, top, width, height;
  };
  const int x = kPanelX, y = kPanelY;
  for (const Label& label : {Label{"BGM", x + 21, y + 21, 111, 19}, Label{"ﾗｲﾄの数", x + 273, y + 21, 111, 19},
                             Label{"音楽CD", x + 43, y + 53, 69, 20}, Label{"なし", x + 43, y + 74, 69, 20},
                             Label{"MP3、WAV", x + 43, y + 94, 150, 20}, Label{"曲目をﾘﾋﾟｰﾄ", x + 154, y + 53, 154, 20},
                             Label{"3", x + 330, y + 50, 66, 27}, Label{"credit", 10, 226, 374, 18},
                             Label{"link", 10, 243, 374, 274 - 243}}) {
    const Ink ink = InkIn(shot, label.left, label.top, label.width, label.height, White);
    EXPECT_GT(ink.count, 4) << label.name << " drawn";
    EXPECT_GT(ink.left, P(label.left)) << label.name;
    EXPECT_GT(ink.top, P(label.top)) << label.name;
    EXPECT_LT(ink.right, P(label.left + label.width) - 1) << label.name << " runs into its right neighbour";
    EXPECT_LT(ink.bottom, P(label.top + label.height) - 1) << label.name << " runs into the row below";
  }
  // Latin letters and digits with real glyphs, not the boxes of a face without them: "BGM" and the
  // number of lights.
  const testing::GlyphCheck bgm = testing::CheckGlyphs(shot, P(x + 21), P(y + 21), P(111), P(19), P(16));
  EXPECT_EQ(bgm.glyphs, 3);
  EXPECT_EQ(bgm.boxes, 0);
  EXPECT_FALSE(InkIsABox(shot, P(x + 330), P(y + 50), P(44), P(26))) << "the number of lights";
  // The headings stay inside their frames: nothing white just outside them.
  for (const Label& frame : {Label{"BGM", x + 20, y + 20, 113, 21}, Label{"ﾗｲﾄの数", x + 272, y + 20, 113, 21}}) {
    EXPECT_EQ(InkIn(shot, frame.left, frame.top - 4, frame.width, 3, White).count, 0) << frame.name << " above its frame";
    EXPECT_EQ(InkIn(shot, frame.left, frame.top + frame.height + 1, frame.width, 3, White).count, 0) << frame.name;
  }
  // The button captions: dark ink inside the face within the frame, as tall as the font makes the
  // glyphs (the kanji near the font's height, the half-width kana a little lower; a caption cut
  // by a label box of 13 px falls short of it at 120 and 144 dots per inch).
  const double fontPixels = 9.75 * Dpi() / 72;
  struct Caption {
    Label button;
    double inkOfFont;
  };
  for (const Caption& caption : {Caption{{"設定", 384, 232, 81, 25}, 0.84}, Caption{{"ｷｬﾝｾﾙ", 468, 232, 81, 25}, 0.72},
                                 Caption{{"...", x + 40, y + 116, 29, 21}, 0.0}}) {
    const Label& button = caption.button;
    const Ink ink = InkIn(shot, button.left + 4, button.top + 4, button.width - 8, button.height - 8, Dark);
    EXPECT_GT(ink.count, 2) << button.name << " caption seen";
    EXPECT_GE(ink.bottom - ink.top + 1, caption.inkOfFont * fontPixels) << button.name << " caption cut";
  }

  // Tab: the focus starts on "..." (the combo is off for a sound file), then the scroll bar, "設定",
  // "ｷｬﾝｾﾙ"; Shift+Tab goes back to "設定".
  const Label file{"...", x + 40, y + 116, 29, 21}, set{"設定", 384, 232, 81, 25}, cancel{"ｷｬﾝｾﾙ", 468, 232, 81, 25};
  auto focusIs = [&](const Label* expected) {
    return testing::Eventually(
        [&] {
          const Image now = Screenshot(*origin, size_);
          for (const Label* button : {&file, &set, &cancel})
            if (Focused(now, button->left, button->top, button->height) != (button == expected)) return false;
          return true;
        },
        5s);
  };
  EXPECT_TRUE(focusIs(&file)) << "the focus at the start";
  Type(XK_Tab);
  EXPECT_TRUE(focusIs(nullptr)) << "the scroll bar";
  Type(XK_Tab);
  EXPECT_TRUE(focusIs(&set));
  Type(XK_Tab);
  EXPECT_TRUE(focusIs(&cancel));
  Display* d = x_.display();
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Shift_L), True, CurrentTime);
  Type(XK_Tab);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Shift_L), False, CurrentTime);
  XSync(d, False);
  EXPECT_TRUE(focusIs(&set)) << "Shift+Tab";
}

INSTANTIATE_TEST_SUITE_P(Dpi, WineDialogAtDpi, ::testing::Combine(::testing::Values(96, 120, 144), ::testing::ValuesIn(kSystems)),
                         [](const auto& info) {
                           return std::get<1>(info.param).name + std::to_string(std::get<0>(info.param));
                         });

// The tap animation and the buttons' timers keep ticking while the file chooser is open.
TEST_F(WineSettingsDialog, TheTapPlaysBehindTheFileChooser) {
  const fs::path song = fs::path(program_).parent_path() / "song.mp3";
  std::ofstream(song, std::ios::binary) << "ID3";
  std::ofstream(ini_, std::ios::binary) << std::string("[Section]\r\n") + ini::kBgmKind + "=2\r\n" + ini::kBgmFile + "=" +
                                                 WindowsPath(song.parent_path()) + "\\song.mp3\r\n";
  const auto dialog = StartSettingsMode();
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin);
  const Window chooser = OpenFileChooserAndMoveItAway(*origin, Point{kPanelX + 40 + 14, kPanelY + 116 + 10}, 20s);
  ASSERT_NE(chooser, None) << "no file chooser";
  EXPECT_TRUE(PictureChanges(*origin, testing::LabelBox{kPanelX + 396, kPanelY, 141, 204}, 5, 10s, chooser))
      << "the tap animation ticks behind the chooser; chooser " << Placement(chooser);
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
  std::ignore = std::system(("chattr -i '" + folder.string() + "' 2>/dev/null").c_str());
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
}

// The settings file in the Wine user's %LOCALAPPDATA%\Veloria, once there is one.
std::optional<fs::path> UserSettingsFile(const fs::path& prefix) {
  std::error_code error;
  for (const auto& user : fs::directory_iterator(prefix / "drive_c" / "users", error)) {
    const fs::path ini = user.path() / "AppData" / "Local" / "Veloria" / "Veloria.ini";
    if (fs::exists(ini)) return ini;
  }
  return std::nullopt;
}

TEST_F(WineSettingsDialog, InAFolderItCannotWriteSetStoresInLocalAppDataAndTheNextStartReadsIt) {
  if (const auto old = UserSettingsFile(prefix_)) fs::remove(*old);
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
    const std::optional<fs::path> ini = UserSettingsFile(prefix_);
    ASSERT_TRUE(ini) << "no Veloria.ini in %LOCALAPPDATA%\\Veloria";
    EXPECT_NE(ReadAll(*ini).find("BGM\x8B\xE6\x95\xAA=1\r\n"), std::string::npos) << ReadAll(*ini);
    EXPECT_FALSE(fs::exists(ini_)) << "nothing beside the program";
  }
  fs::remove(*UserSettingsFile(prefix_));
}

}  // namespace
}  // namespace veloria
