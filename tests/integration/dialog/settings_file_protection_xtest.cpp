// "設定" of the real "veloria /c" against settings files it must leave alone: a read-only file,
// and links that another user planted where the file would be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/as_nobody.h"
#include "tests/support/process.h"
#include "tests/support/settings_dialog_screen.h"

namespace veloria {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using testing::Point;
using testing::ReadAll;

constexpr char kAllFourKeys[] =
    "[Section]\r\n"
    "BGM\x8B\xE6\x95\xAA=0\r\n"
    "BGM\xD8\xCB\xDF\xB0\xC4=0\r\n"
    "BGM\xCC\xA7\xB2\xD9=\r\n"
    "\xD7\xB2\xC4\x82\xCC\x90\x94=2\r\n";
constexpr char kUsersFile[] = "export PATH=$HOME/bin:$PATH\n";

class ProtectedSettingsFile : public testing::SettingsDialogOnScreen {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.running()) << "Xvfb did not start";
    program_ = testing::CopyIntoNewFolder(VELORIA_PROGRAM, "veloria-protected");
    folder_ = fs::path(program_).parent_path();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, ignored);
    fs::remove_all(folder_);
  }

  // Presses "設定" in the dialog of the running program and waits until it has ended: nothing
  // but "設定" closes it there.
  void PressSet(testing::Process& dialog) {
    const std::optional<Point> origin = WaitForDialog(15s);
    ASSERT_TRUE(origin) << "no dialog";
    Click(*origin, testing::kSetButton);
    ASSERT_EQ(dialog.WaitForExit(10s), 0) << "the dialog did not close on \"設定\"";
  }

  std::string program_;
  fs::path folder_;
};

// As Windows' profile writes fail on a read-only file: the file stays byte for byte.
TEST_F(ProtectedSettingsFile, AReadOnlyFileStaysByteForByte) {
  const fs::path ini = folder_ / "Veloria.ini";
  const std::string stored = "[Section]\r\n\xD7\xB2\xC4\x82\xCC\x90\x94=7\r\n";
  std::ofstream(ini, std::ios::binary) << stored;
  fs::permissions(ini, fs::perms::owner_read);
  testing::Process dialog(program_, {"/c"});
  PressSet(dialog);
  EXPECT_EQ(ReadAll(ini), stored);
  EXPECT_EQ(fs::status(ini).permissions() & fs::perms::all, fs::perms::owner_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2) << "the program and its file";
}

// A copy run from a folder that everyone may write in: a link planted at Veloria.ini is replaced by
// the settings file, and the file it led to stays as it was.
TEST_F(ProtectedSettingsFile, ALinkBesideAProgramInAFolderEveryoneMayWriteIsReplaced) {
  const fs::path own = folder_ / "home";
  fs::create_directory(own);
  std::ofstream(own / ".bashrc", std::ios::binary) << kUsersFile;
  fs::create_symlink(own / ".bashrc", folder_ / "Veloria.ini");
  fs::permissions(folder_, fs::perms::all);
  testing::Process dialog(program_, {"/c"});
  PressSet(dialog);
  EXPECT_EQ(ReadAll(own / ".bashrc"), kUsersFile);
  EXPECT_FALSE(fs::is_symlink(folder_ / "Veloria.ini"));
  EXPECT_EQ(ReadAll(folder_ / "Veloria.ini"), kAllFourKeys);
}

// An installed copy (its folder not the user's to write) keeps its settings in $XDG_CONFIG_HOME/
// veloria. Where another user may write in that folder, nothing is written there; in the user's
// own private folder the settings are written as always.
TEST_F(ProtectedSettingsFile, TheUsersSettingsFolderIsWrittenOnlyWhereNobodyElseMayWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "running the program as another user needs root";
  const fs::path home = folder_ / "home";
  fs::create_directory(home);
  std::ofstream(home / ".bashrc", std::ios::binary) << kUsersFile;
  ASSERT_EQ(chown(home.c_str(), testing::kNobody, testing::kNobody), 0);
  ASSERT_EQ(chown((home / ".bashrc").c_str(), testing::kNobody, testing::kNobody), 0);

  // Made by another user (root here) for everyone, with a link to the user's file planted in it.
  const fs::path shared = folder_ / "shared";
  fs::create_directories(shared / "veloria");
  fs::create_symlink(home / ".bashrc", shared / "veloria" / "Veloria.ini");
  fs::permissions(shared, fs::perms::all);
  fs::permissions(shared / "veloria", fs::perms::all);
  {
    const auto dialog = testing::RunAsNobody(x_.name(), home.string(), program_, {"/c"},
                                             {"XDG_CONFIG_HOME=" + shared.string()});
    PressSet(*dialog);
  }
  EXPECT_EQ(ReadAll(home / ".bashrc"), kUsersFile);
  EXPECT_TRUE(fs::is_symlink(shared / "veloria" / "Veloria.ini"));
  EXPECT_EQ(std::distance(fs::directory_iterator(shared / "veloria"), fs::directory_iterator()), 1);

  const fs::path config = home / ".config";
  {
    const auto dialog = testing::RunAsNobody(x_.name(), home.string(), program_, {"/c"});
    PressSet(*dialog);
  }
  EXPECT_EQ(ReadAll(config / "veloria" / "Veloria.ini"), kAllFourKeys);
}

}  // namespace
}  // namespace veloria
