/*
 * Runs the render program as a child process and judges it by its exit status and the files it
 * writes. Each test works under a temporary folder of its own, which the fixture clears before and
 * after. Good arguments must give the same bytes on a second run, and bad ones must give status 2
 * and no output folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RenderToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs apart. The folder is only cleared, not
    // created, so the program has to make the whole output path itself.
    folder_ = fs::temp_directory_path() / ("veloria-render-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static int Run(const std::vector<std::string>& arguments) {
    testing::Process render(VELORIA_RENDER, arguments);
    // A run that does not end within 120 s gives -1, which matches neither of the expected
    // statuses, 0 and 2.
    return render.WaitForExit(120s).value_or(-1);
  }
  // A file that cannot be opened reads as an empty string, which the PNG signature check below
  // would catch.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path folder_;
};

TEST_F(RenderToolTest, TheSameArgumentsGiveTheSameFiles) {
  const std::vector<std::string> common = {"--lights", "0", "--frames", "3", "--seed", "17", "--clock", "08:15:30"};
  std::vector<std::string> first = {"--out", (folder_ / "a").string()}, second = {"--out", (folder_ / "b").string()};
  first.insert(first.end(), common.begin(), common.end());
  second.insert(second.end(), common.begin(), common.end());
  ASSERT_EQ(Run(first), 0);
  ASSERT_EQ(Run(second), 0);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_ / "a")) names.push_back(entry.path().filename().string());
  // A directory iterator gives entries in no particular order, so they are sorted before the
  // comparison and before being picked by index.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"frame-0000.png", "frame-0001.png", "frame-0002.png"}));
  for (const std::string& name : names) {
    const std::string a = Read(folder_ / "a" / name);
    EXPECT_EQ(a.substr(0, 4), "\x89PNG");
    EXPECT_EQ(a, Read(folder_ / "b" / name)) << name;
  }
  // The frames differ from one another: the trails move between them.
  EXPECT_NE(Read(folder_ / "a" / names[0]), Read(folder_ / "a" / names[2]));
}

// In order: no arguments, no --out, zero frames, an hour past 23, a seed that is no number, an
// option without its value, and an unknown option.
TEST_F(RenderToolTest, ABadCommandLineIsRefused) {
  const std::string out = (folder_ / "x").string();
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"--frames", "2"}, {"--out", out, "--frames", "0"}, {"--out", out, "--clock", "25:00:00"},
        {"--out", out, "--seed", "x"}, {"--out", out, "--lights"}, {"--out", out, "--colour", "1"}}) {
    EXPECT_EQ(Run(arguments), 2) << ::testing::PrintToString(arguments);
  }
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace veloria
