// Settings mode for real: "veloria /c" on a virtual X server, driven by XTest clicks; the
// settings file's bytes and a screenshot of the dialog are checked.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/image.h"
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

class SettingsDialogOnX : public testing::SettingsDialogOnScreen {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.running()) << "Xvfb did not start";
    program_ = testing::CopyIntoNewFolder(VELORIA_PROGRAM, "veloria");
    ini_ = fs::path(program_).parent_path() / "Veloria.ini";
  }
  void TearDown() override { fs::remove_all(fs::path(program_).parent_path()); }

  std::optional<Point> WaitForDialog() { return SettingsDialogOnScreen::WaitForDialog(15s); }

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
  const Image chosen = Screenshot(*origin);
  EXPECT_GT(chosen.at(kPanelX + 28 + 6, kPanelY + 96 + 6)[2], chosen.at(kPanelX + 28 + 6, kPanelY + 96 + 6)[0] + 60);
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

}  // namespace
}  // namespace veloria
