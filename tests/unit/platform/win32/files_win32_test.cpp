/*
 * Checks Win32Files against the real file system: where the user's settings folder lies, and how
 * folders are made and tested for writing.
 */
#include "platform/win32/files_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

namespace veloria {
namespace {

namespace fs = std::filesystem;

TEST(Win32FilesTest, TheUsersSettingsFolderIsVeloriaInLocalAppData) {
  Win32Files files;
  char local[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableA("LOCALAPPDATA", local, MAX_PATH), 0u);
  // Compared as paths, so either kind of slash will do.
  EXPECT_EQ(fs::path(files.UserSettingsFolder()), fs::path(local) / "Veloria");
}

TEST(Win32FilesTest, MakeFoldersMakesTheMissingParentsAndTheProbeLeavesNothing) {
  Win32Files files;
  const fs::path base = fs::temp_directory_path() / ("veloria-folders-" + std::to_string(GetCurrentProcessId()));
  // Neither "a" nor the base exists yet, so a call that made just the last folder would fail.
  const std::string folder = (base / "a" / "Veloria").string();
  EXPECT_FALSE(files.CanWriteInFolder(folder)) << "not there yet";
  EXPECT_TRUE(files.MakeFolders(folder));
  EXPECT_TRUE(files.MakeFolders(folder)) << "an existing folder is fine";
  EXPECT_TRUE(files.CanWriteInFolder(folder));
  // The earlier probe must not leave its file behind in the user's folder.
  EXPECT_TRUE(fs::is_empty(folder)) << "the write test removes its file";
  fs::remove_all(base);
}

}  // namespace
}  // namespace veloria
