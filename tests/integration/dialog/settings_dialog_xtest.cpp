// Settings mode for real: "veloria /c" on a virtual X server, driven by XTest clicks; the
// settings file's bytes and a screenshot of the dialog are checked.
// GoogleTest before Xlib: Xlib defines None as a macro.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "core/image.h"
#include "platform/x11/window_lookup.h"
#include "tests/support/glyph_check.h"
#include "tests/support/process.h"
#include "tests/support/screen_capture.h"
#include "tests/support/xvfb_server.h"

namespace veloria {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Places in the dialog's client area.
struct Point {
  int x, y;
};
constexpr int kPanelX = 12, kPanelY = 16;
constexpr Point kSoundFileCaption{kPanelX + 44 + 12, kPanelY + 96 + 6};
constexpr Point kCdCaption{kPanelX + 44 + 12, kPanelY + 56 + 6};
constexpr Point kSetButton{384 + 40, 232 + 12};
constexpr Point kCancelButton{468 + 40, 232 + 12};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int Brightness(const std::uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; }

bool Near(const std::uint8_t* p, int r, int g, int b, int tolerance = 3) {
  return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

class SettingsDialogOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.running()) << "Xvfb did not start";
    program_ = testing::CopyIntoNewFolder(VELORIA_PROGRAM, "veloria");
    ini_ = fs::path(program_).parent_path() / "Veloria.ini";
  }
  void TearDown() override { fs::remove_all(fs::path(program_).parent_path()); }

  // Waits until the dialog is mapped and its gradient is drawn; its client area's origin on the screen.
  std::optional<Point> WaitForDialog() {
    Display* d = x_.display();
    Window dialog = None;
    std::optional<Point> origin;
    testing::Eventually(
        [&] {
          dialog = FindWindowTitled(d, "<Veloria>");
          if (dialog == None) return false;
          XWindowAttributes attributes;
          if (!XGetWindowAttributes(d, dialog, &attributes) || attributes.map_state != IsViewable) return false;
          size_ = {attributes.width, attributes.height};
          int x = 0, y = 0;
          Window child;
          XTranslateCoordinates(d, dialog, DefaultRootWindow(d), 0, 0, &x, &y, &child);
          origin = Point{x, y};
          const Image shot = Screenshot(*origin);
          return Near(shot.at(3, 137), 220, 220, 250) && Brightness(shot.at(kPanelX + 10, kPanelY + 190)) == 0;
        },
        15s);
    return origin;
  }

  Image Screenshot(Point origin) {
    Display* d = x_.display();
    return testing::Capture(d, DefaultRootWindow(d), origin.x, origin.y, 559, 274).value_or(Image(559, 274));
  }

  // A real click: the pointer moves near the place, then onto it, then the left button goes down and up.
  void Click(Point origin, Point at) {
    Display* d = x_.display();
    XTestFakeMotionEvent(d, -1, origin.x + at.x - 3, origin.y + at.y - 2, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(50ms);
    XTestFakeMotionEvent(d, -1, origin.x + at.x, origin.y + at.y, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(50ms);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(50ms);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(100ms);
  }

  testing::XvfbServer x_;
  std::string program_;
  fs::path ini_;
  Point size_{0, 0};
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

  // The gradient around the panel.
  EXPECT_TRUE(Near(shot.at(300, 0), 0, 0, 30));
  EXPECT_TRUE(Near(shot.at(3, 100), 201, 201, 231));
  EXPECT_TRUE(Near(shot.at(555, 250), 60, 60, 90));
  // The black panel.
  EXPECT_TRUE(Near(shot.at(kPanelX + 200, kPanelY + 195), 0, 0, 0, 0));
  // The marks: "なし" chosen (blue), the other two not (grey).
  const std::uint8_t* none = shot.at(kPanelX + 28 + 6, kPanelY + 76 + 6);
  const std::uint8_t* cd = shot.at(kPanelX + 28 + 6, kPanelY + 56 + 6);
  EXPECT_GT(none[2], none[0] + 60) << "chosen mark blue";
  EXPECT_LT(std::abs(cd[0] - cd[2]), 20) << "empty mark grey";
  EXPECT_GT(Brightness(cd), 40);
  // Japanese labels drawn with real glyphs: "音楽CD", "なし", "曲目をﾘﾋﾟｰﾄ", "ﾗｲﾄの数".
  // Each looked at over the rows between its neighbours (the heading inside its frame).
  for (const auto& [left, top, width, height] :
       {std::tuple{44, 50, 60, 26}, {44, 70, 40, 26}, {156, 50, 90, 26}, {290, 21, 80, 19}}) {
    const testing::GlyphCheck glyphs = testing::CheckGlyphs(shot, kPanelX + left, kPanelY + top, width, height);
    EXPECT_GE(glyphs.glyphs, 2) << "text at " << left << "," << top;
    EXPECT_EQ(glyphs.boxes, 0) << "boxes in place of glyphs at " << left << "," << top;
  }
  // The skinned buttons: the dark blue outline one pixel in, the gradient face white on top.
  for (const Point button : {kSetButton, kCancelButton}) {
    const int left = button.x - 40, top = button.y - 12;
    EXPECT_TRUE(Near(shot.at(left + 1, top + 12), 0x00, 0x3C, 0x74, 12)) << left;
    EXPECT_GT(Brightness(shot.at(left + 6, top + 4)), 235) << left;
    const std::uint8_t* low = shot.at(left + 6, top + 19);
    EXPECT_GT(low[2], low[0] + 5) << "lavender towards the bottom at " << left;
  }
  // The tap picture on the right of the panel.
  int lit = 0;
  for (int y = kPanelY; y < kPanelY + 100; ++y)
    for (int x = kPanelX + 396; x < kPanelX + 537; ++x) lit += Brightness(shot.at(x, y)) > 60;
  EXPECT_GT(lit, 200);

  Click(*origin, kSoundFileCaption);
  const Image chosen = Screenshot(*origin);
  EXPECT_GT(chosen.at(kPanelX + 28 + 6, kPanelY + 96 + 6)[2], chosen.at(kPanelX + 28 + 6, kPanelY + 96 + 6)[0] + 60);
  Click(*origin, kSetButton);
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
  Click(*origin, kCancelButton);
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

}  // namespace
}  // namespace veloria
