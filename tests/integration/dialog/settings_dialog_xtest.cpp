// Settings mode for real: "veloria /c" on a virtual X server, driven by XTest clicks; the
// settings file's bytes and a screenshot of the dialog are checked.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/image.h"
#include "platform/x11/window_lookup.h"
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
constexpr Point kSoundFileCaption{kPanelX + 44 + 12, kPanelY + 96 + 6};
constexpr Point kCdCaption{kPanelX + 44 + 12, kPanelY + 56 + 6};
constexpr Point kFileButton{kPanelX + 40 + 14, kPanelY + 116 + 10};
constexpr Point kLightsUpArrow{kPanelX + 308 + 10, kPanelY + 52 + 4};
constexpr testing::LabelBox kTapPicture{kPanelX + 396, kPanelY, 141, 204};
constexpr Point kCdMark{kPanelX + 28 + 6, kPanelY + 56 + 6};
constexpr Point kOffTheButtons{kPanelX + 200, kPanelY + 195};

// A skinned button's rectangle in the client area.
struct ButtonBox {
  const char* name;  // for the test's name
  int left, top, width, height;
  Point Centre() const { return {left + width / 2, top + height / 2}; }
};
void PrintTo(const ButtonBox& button, std::ostream* out) { *out << button.name; }
constexpr ButtonBox kFile{"file", kPanelX + 40, kPanelY + 116, 29, 21};
constexpr ButtonBox kSet{"set", testing::kSetButton.x - 40, testing::kSetButton.y - 12, 81, 25};
constexpr ButtonBox kCancel{"cancel", testing::kCancelButton.x - 40, testing::kCancelButton.y - 12, 81, 25};

// The selected look, the focus without the pointer: light blue down the button's sides.
bool ShowsSelected(const Image& shot, const ButtonBox& button) {
  return testing::Near(shot.at(button.left + 2, button.top + button.height / 2), 156, 181, 247, 16);
}

// A blue mark: the choice is made.
bool Chosen(const Image& shot, Point mark) { return shot.at(mark.x, mark.y)[2] > shot.at(mark.x, mark.y)[0] + 60; }

// A settings file that chooses the sound file at path.
std::string ChoosingSoundFile(const std::string& path) {
  return "[Section]\r\nBGM\x8B\xE6\x95\xAA=2\r\nBGM\xCC\xA7\xB2\xD9=" + path + "\r\n";
}

// Lit pixels of the client area's rectangle.
int LitPixels(const Image& shot, int left, int top, int width, int height) {
  int lit = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) lit += testing::Brightness(shot.at(x, y)) > 110;
  return lit;
}

class SettingsDialogOnX : public testing::SettingsDialogOnScreen {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.running()) << "Xvfb did not start";
    program_ = testing::CopyIntoNewFolder(VELORIA_PROGRAM, "veloria");
    ini_ = fs::path(program_).parent_path() / "Veloria.ini";
  }
  void TearDown() override { fs::remove_all(fs::path(program_).parent_path()); }

  std::optional<Point> WaitForDialog() { return SettingsDialogOnScreen::WaitForDialog(15s); }

  // A sound file beside the program, chosen in the settings file; the file's text.
  std::string ChooseASoundFile() {
    const std::string song = (fs::path(program_).parent_path() / "song.mp3").string();
    std::ofstream(song, std::ios::binary) << "ID3";
    const std::string stored = ChoosingSoundFile(song);
    std::ofstream(ini_, std::ios::binary) << stored;
    return stored;
  }

  std::string program_;
  fs::path ini_;
};

TEST_F(SettingsDialogOnX, ShowsTheDesignAndSetStoresTheFourKeys) {
  testing::Process dialog(program_, {"/c"});
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin) << "no dialog \"<Veloria>\" with its gradient";
  EXPECT_EQ(size_.x, 559);
  EXPECT_EQ(size_.y, 274);
  EXPECT_EQ(origin->x, (1280 - 559) / 2) << "centred, a third of the free height down";
  EXPECT_EQ(origin->y, (720 - 274) / 3);

  const Image shot = Screenshot(*origin);
  ASSERT_TRUE(fs::is_directory(VELORIA_SCREENSHOT_DIR));
  std::ofstream(fs::path(VELORIA_SCREENSHOT_DIR) / "settings-dialog-linux.bmp", std::ios::binary) << EncodeBmp(shot);

  // Japanese labels drawn with real glyphs: "音楽CD", "なし", "曲目をﾘﾋﾟｰﾄ", "ﾗｲﾄの数".
  // Each looked at over the rows between its neighbours (the heading inside its frame).
  ExpectTheDesign(shot, {{44, 50, 60, 26}, {44, 70, 40, 26}, {156, 50, 90, 26}, {290, 21, 80, 19}});

  Click(*origin, kSoundFileCaption);
  EXPECT_TRUE(Chosen(Screenshot(*origin), Point{kPanelX + 28 + 6, kPanelY + 96 + 6}));
  Click(*origin, testing::kSetButton);
  ASSERT_EQ(dialog.WaitForExit(10s), 0);
  EXPECT_EQ(ReadAll(ini_),
            "[Section]\r\n"
            "BGM\x8B\xE6\x95\xAA=2\r\n"
            "BGM\xD8\xCB\xDF\xB0\xC4=0\r\n"
            "BGM\xCC\xA7\xB2\xD9=\r\n"
            "\xD7\xB2\xC4\x82\xCC\x90\x94=2\r\n");
}

TEST_F(SettingsDialogOnX, CancelLeavesTheSettingsFileByteForByte) {
  const std::string stored = "; the user's own notes\r\n[Section]\r\nBGM\x8B\xE6\x95\xAA=0\r\n\xD7\xB2\xC4\x82\xCC\x90\x94=7\r\n";
  std::ofstream(ini_, std::ios::binary) << stored;
  const auto written = fs::last_write_time(ini_);

  testing::Process dialog(program_, {"/c"});
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin);
  const Image shot = Screenshot(*origin);
  EXPECT_EQ(testing::CheckGlyphs(shot, kPanelX + 336, kPanelY + 50, 12, 26).glyphs, 1) << "the light count shows one digit";
  Click(*origin, kCdCaption);
  Click(*origin, testing::kCancelButton);
  ASSERT_EQ(dialog.WaitForExit(10s), 0);
  EXPECT_EQ(ReadAll(ini_), stored);
  EXPECT_EQ(fs::last_write_time(ini_), written);
}

// A daemon or a terminal stopping the program closes the dialog as its close box does.
TEST_F(SettingsDialogOnX, TerminationSignalClosesWithoutWriting) {
  const std::string stored = "[Section]\r\nBGM\x8B\xE6\x95\xAA=1\r\n";
  std::ofstream(ini_, std::ios::binary) << stored;
  const auto written = fs::last_write_time(ini_);

  testing::Process dialog(program_, {"/c"});
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin);
  Click(*origin, kSoundFileCaption);  // a choice made but never set
  dialog.Signal(SIGTERM);
  ASSERT_EQ(dialog.WaitForExit(10s), 0) << "still running, or ended by the signal itself";
  EXPECT_EQ(ReadAll(ini_), stored);
  EXPECT_EQ(fs::last_write_time(ini_), written);
}

// The link label shows the build's short address, never the program's folder.
TEST_F(SettingsDialogOnX, TheLinkShowsAShortAddress) {
  testing::Process dialog(program_, {"/c"});
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin);
  const Image shot = Screenshot(*origin);
  EXPECT_GE(testing::CheckGlyphs(shot, 12, 244, 180, 10).glyphs, 8) << "\"veloria-help.html\" above its underline";
  EXPECT_EQ(LitPixels(shot, 200, 244, 170, 16), 0) << "a caption longer than the address";
}

// VS_Num at 21 x 25, the panel 537 wide with the tap picture cut at its edges, and the repeat
// combo's list a scrolled list of eight rows.
TEST_F(SettingsDialogOnX, TheControlsHaveTheirDesignSizes) {
  std::ofstream(ini_, std::ios::binary) << "[Section]\r\nBGM\x8B\xE6\x95\xAA=1\r\n";
  testing::Process dialog(program_, {"/c"});
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin);
  const Image shot = Screenshot(*origin);
  auto black = [&](int x, int y) { return testing::Near(shot.at(kPanelX + x, kPanelY + y), 0, 0, 0, 0); };
  for (int y = 52; y < 52 + 25; ++y) {
    EXPECT_TRUE(black(307, y) && black(308 + 21, y)) << "VS_Num 21 wide, row " << y;
    EXPECT_FALSE(black(308, y) || black(308 + 20, y)) << "row " << y;
  }
  for (int x = 308; x < 308 + 21; ++x) {
    EXPECT_TRUE(black(x, 51) && black(x, 52 + 25)) << "VS_Num 25 high, column " << x;
    EXPECT_FALSE(black(x, 52) || black(x, 52 + 24)) << "column " << x;
  }
  // Right of the panel and above it the gradient, also where the tap picture would reach.
  EXPECT_TRUE(testing::Near(shot.at(kPanelX + 537, 100), 201, 201, 231));
  EXPECT_TRUE(testing::Near(shot.at(kPanelX + 500, kPanelY - 2), 30, 30, 60, 8)) << "the tap picture above the panel";

  Display* d = x_.display();
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  Click(*origin, Point{kPanelX + 112 + 34, kPanelY + 52 + 10});  // the combo's arrow
  std::optional<XWindowAttributes> list;
  EXPECT_TRUE(testing::Eventually(
      [&] {
        while (XPending(d)) {
          XEvent event;
          XNextEvent(d, &event);
          XWindowAttributes a;
          if (event.type == MapNotify && XGetWindowAttributes(d, event.xmap.window, &a) && a.override_redirect) list = a;
        }
        return list.has_value();
      },
      5s))
      << "no list opened";
  if (list) {
    EXPECT_EQ(list->x, origin->x + kPanelX + 112);
    EXPECT_EQ(list->y, origin->y + kPanelY + 52 + 20);
    EXPECT_GE(list->height, 8 * 13) << "eight rows of the dialog's font";
    EXPECT_LE(list->height, 8 * 22);
  }
}

// The program copied alone: a click on the link opens the help page that ships inside it, from a
// copy in the user's cache folder, with the desktop's handler for web pages (here one that notes
// what it was given).
TEST_F(SettingsDialogOnX, TheLinkOpensTheHelpPageShippedInsideTheProgram) {
  const fs::path home = fs::path(program_).parent_path() / "home";
  const fs::path opened = home / "opened";
  fs::create_directories(home / "data" / "applications");
  fs::create_directories(home / "config");
  std::ofstream(home / "data" / "applications" / "note-page.desktop")
      << "[Desktop Entry]\nType=Application\nName=Note\nMimeType=text/html;\nExec=sh -c 'echo \"$0\" > "
      << opened.string() << "' %u\n";
  std::ofstream(home / "config" / "mimeapps.list") << "[Default Applications]\ntext/html=note-page.desktop\n";
  struct Environment {
    std::vector<std::pair<std::string, std::string>> set;
    ~Environment() {
      for (const auto& [name, value] : set) unsetenv(name.c_str());
    }
  } environment{{{"XDG_DATA_HOME", (home / "data").string()},
                 {"XDG_CONFIG_HOME", (home / "config").string()},
                 {"XDG_CACHE_HOME", (home / "cache").string()}}};
  for (const auto& [name, value] : environment.set) setenv(name.c_str(), value.c_str(), 1);

  testing::Process dialog(program_, {"/c"});
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin);
  Click(*origin, Point{12 + 30, 244 + 6});
  ASSERT_TRUE(testing::Eventually([&] { return !ReadAll(opened).empty(); }, 10s)) << "nothing opened";
  const fs::path copy = home / "cache" / "veloria" / "veloria-help.html";
  EXPECT_NE(ReadAll(opened).find(copy.string()), std::string::npos) << ReadAll(opened);
  EXPECT_NE(ReadAll(copy).find("<html"), std::string::npos);
}

// A long stored path wraps inside the file label's box and never changes the dialog's size, its
// gradient or its panel.
class LongStoredPath : public SettingsDialogOnX, public ::testing::WithParamInterface<size_t> {};

TEST_P(LongStoredPath, KeepsTheDialogsDesign) {
  const fs::path folder = fs::path(program_).parent_path();
  const std::string start = folder.string() + "/";
  ASSERT_LT(start.size() + 8, GetParam());
  const std::string path = start + std::string(GetParam() - start.size() - 4, 'n') + ".mp3";
  ASSERT_EQ(path.size(), GetParam());
  std::ofstream(path, std::ios::binary) << "ID3";
  std::ofstream(ini_, std::ios::binary) << ChoosingSoundFile(path);

  testing::Process dialog(program_, {"/c"});
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin) << "no dialog with its gradient, its black panel and its buttons";
  EXPECT_EQ(size_.x, 559);
  EXPECT_EQ(size_.y, 274);
  const Image shot = Screenshot(*origin);
  EXPECT_TRUE(testing::Near(shot.at(3, 137), 220, 220, 250));
  EXPECT_TRUE(testing::Near(shot.at(555, 137), 220, 220, 250));
  for (const Point black : {Point{kPanelX + 2, kPanelY + 2}, Point{kPanelX + 200, kPanelY + 200}, Point{kPanelX + 534, kPanelY + 202},
                            Point{kPanelX + 10, kPanelY + 190}})
    EXPECT_TRUE(testing::Near(shot.at(black.x, black.y), 0, 0, 0, 0)) << black.x << "," << black.y;
  EXPECT_TRUE(testing::Near(shot.at(kPanelX + 537, 100), 201, 201, 231)) << "the gradient right of the panel";
  // The path inside lbl_Fname's 313 x 73 box, and nothing below it.
  EXPECT_GT(LitPixels(shot, kPanelX + 74, kPanelY + 118, 309, 69), 200);
  EXPECT_EQ(LitPixels(shot, kPanelX + 72, kPanelY + 190, 313, 14), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, LongStoredPath, ::testing::Values(size_t{40}, size_t{200}));

// Each click on the upper arrow of VS_Num is one whole step: from "3", three clicks store 5.
TEST_F(SettingsDialogOnX, EachClickOnTheLightArrowIsOneStep) {
  std::ofstream(ini_, std::ios::binary) << "[Section]\r\n\xD7\xB2\xC4\x82\xCC\x90\x94=2\r\n";
  testing::Process dialog(program_, {"/c"});
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin);
  for (int i = 0; i < 3; ++i) Click(*origin, kLightsUpArrow);
  Click(*origin, testing::kSetButton);
  ASSERT_EQ(dialog.WaitForExit(10s), 0);
  EXPECT_NE(ReadAll(ini_).find("\xD7\xB2\xC4\x82\xCC\x90\x94=5\r\n"), std::string::npos) << ReadAll(ini_);
}

// Once it has the focus, the arrow keys move VS_Num one step each.
TEST_F(SettingsDialogOnX, TheArrowKeysMoveTheLightCountOneStep) {
  std::ofstream(ini_, std::ios::binary) << "[Section]\r\n\xD7\xB2\xC4\x82\xCC\x90\x94=2\r\n";
  testing::Process dialog(program_, {"/c"});
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin);
  Click(*origin, kLightsUpArrow);  // 3, and the focus
  for (const KeySym key : {XK_Down, XK_Down, XK_Down, XK_Up}) Type(key);
  Click(*origin, testing::kSetButton);
  ASSERT_EQ(dialog.WaitForExit(10s), 0);
  EXPECT_NE(ReadAll(ini_).find("\xD7\xB2\xC4\x82\xCC\x90\x94=1\r\n"), std::string::npos) << ReadAll(ini_);
}

// The opening zoom, seen on the X server: its outline's last place is the dialog's outer rectangle.
TEST_F(SettingsDialogOnX, TheOpeningZoomEndsOnTheDialog) {
  Display* d = x_.display();
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  testing::Process dialog(program_, {"/c"});
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin);
  // The outline: a window that bypasses the window manager, moved step by step, then destroyed.
  std::map<Window, std::vector<XConfigureEvent>> moves;
  std::vector<Window> destroyed;
  while (XPending(d)) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == ConfigureNotify && event.xconfigure.override_redirect) moves[event.xconfigure.window].push_back(event.xconfigure);
    if (event.type == DestroyNotify) destroyed.push_back(event.xdestroywindow.window);
  }
  const XConfigureEvent* last = nullptr;
  for (const auto& [window, steps] : moves)
    if (steps.size() >= 5 && std::find(destroyed.begin(), destroyed.end(), window) != destroyed.end()) last = &steps.back();
  ASSERT_NE(last, nullptr) << "no zoom outline";
  EXPECT_EQ(last->x, origin->x);
  EXPECT_EQ(last->y, origin->y);
  EXPECT_EQ(last->width, 559);
  EXPECT_EQ(last->height, 274);
}

// A request to end while the file chooser is open closes the chooser and the dialog at once, and
// nothing is written.
TEST_F(SettingsDialogOnX, TerminationSignalWithTheChooserOpenClosesBoth) {
  const std::string stored = ChooseASoundFile();
  testing::Process dialog(program_, {"/c"});
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin);
  ASSERT_NE(OpenFileChooserAndMoveItAway(*origin, kFileButton, 15s), None) << "no file chooser";
  dialog.Signal(SIGTERM);
  ASSERT_EQ(dialog.WaitForExit(10s), 0) << "still running behind the chooser";
  EXPECT_EQ(ReadAll(ini_), stored);
}

// The file chooser fits on the screen (GTK would make it taller than 720 pixels).
TEST_F(SettingsDialogOnX, TheFileChooserFitsOnTheScreen) {
  ChooseASoundFile();
  testing::Process dialog(program_, {"/c"});
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin);
  Display* d = x_.display();
  const Window chooser = OpenFileChooser(*origin, kFileButton, 15s);
  ASSERT_NE(chooser, None) << "no file chooser";
  EXPECT_TRUE(testing::Eventually(
      [&] {
        XWindowAttributes a;
        return XGetWindowAttributes(d, chooser, &a) && a.x >= 0 && a.y >= 0 && a.x + a.width <= 1280 && a.y + a.height <= 720;
      },
      5s));
}

// The tap animation keeps playing while the file chooser is open.
TEST_F(SettingsDialogOnX, TheTapPlaysBehindTheFileChooser) {
  ChooseASoundFile();
  testing::Process dialog(program_, {"/c"});
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin);
  const Window chooser = OpenFileChooserAndMoveItAway(*origin, kFileButton, 15s);
  ASSERT_NE(chooser, None) << "no file chooser";
  EXPECT_TRUE(PictureChanges(*origin, kTapPicture, 5, 10s, chooser))
      << "the tap animation ticks behind the chooser; chooser " << Placement(chooser);
}

// A button pressed and the pointer taken off the dialog before the release: the button shows that
// the pointer left it, and the release does nothing, although without a window manager the
// keyboard focus follows the pointer out of the dialog and back.
class DragOffAButton : public SettingsDialogOnX, public ::testing::WithParamInterface<ButtonBox> {};

TEST_P(DragOffAButton, ReleasedOutsideTheDialogDoesNothing) {
  const std::string stored = ChooseASoundFile();  // "..." enabled
  const auto written = fs::last_write_time(ini_);
  testing::Process dialog(program_, {"/c"});
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin);
  const ButtonBox& button = GetParam();
  MoveTo(*origin, button.Centre());
  PressMouse(1, true);
  MoveTo(*origin, Point{-60, -60});
  EXPECT_TRUE(testing::Eventually([&] { return ShowsSelected(Screenshot(*origin), button); }, 5s))
      << "the button held its pressed look with the pointer away";
  PressMouse(1, false);

  // The dialog still takes clicks, and nothing else came of the release.
  Click(*origin, kCdCaption);
  EXPECT_TRUE(testing::Eventually([&] { return Chosen(Screenshot(*origin), kCdMark); }, 5s)) << "the dialog is gone or blocked";
  EXPECT_EQ(FindWindowTitled(x_.display(), "ﾌｧｲﾙを開く"), None) << "a file chooser opened";
  EXPECT_EQ(ReadAll(ini_), stored);
  EXPECT_EQ(fs::last_write_time(ini_), written);
  dialog.Signal(SIGTERM);
  EXPECT_EQ(dialog.WaitForExit(10s), 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DragOffAButton, ::testing::Values(kFile, kSet, kCancel),
                         [](const auto& info) { return std::string(info.param.name); });

// Tab and Shift+Tab move the focus among the controls that take it in the design's order,
// round from the last to the first: "..." (the combo is off for a sound file), the light count,
// "設定", "ｷｬﾝｾﾙ".
TEST_F(SettingsDialogOnX, TabMovesTheFocusInTheDesignsOrder) {
  ChooseASoundFile();
  testing::Process dialog(program_, {"/c"});
  const std::optional<Point> origin = WaitForDialog();
  ASSERT_TRUE(origin);
  MoveTo(*origin, kOffTheButtons);
  // The button that shows the focus; nullptr: none of them.
  auto focusIs = [&](const ButtonBox* expected) {
    return testing::Eventually(
        [&] {
          const Image now = Screenshot(*origin);
          for (const ButtonBox* button : {&kFile, &kSet, &kCancel})
            if (ShowsSelected(now, *button) != (button == expected)) return false;
          return true;
        },
        5s);
  };
  EXPECT_TRUE(focusIs(&kFile)) << "the focus at the start";
  Type(XK_Tab);
  EXPECT_TRUE(focusIs(nullptr)) << "the light count";
  Type(XK_Up);  // seen in the file: the light count had the keys
  Type(XK_Tab);
  EXPECT_TRUE(focusIs(&kSet));
  Type(XK_Tab);
  EXPECT_TRUE(focusIs(&kCancel));
  Type(XK_Tab);
  EXPECT_TRUE(focusIs(&kFile)) << "round to the first";
  TypeShifted(XK_Tab);
  EXPECT_TRUE(focusIs(&kCancel)) << "Shift+Tab round to the last";

  Click(*origin, testing::kSetButton);
  ASSERT_EQ(dialog.WaitForExit(10s), 0);
  EXPECT_NE(ReadAll(ini_).find("\xD7\xB2\xC4\x82\xCC\x90\x94=3\r\n"), std::string::npos) << ReadAll(ini_);
}

}  // namespace
}  // namespace veloria
