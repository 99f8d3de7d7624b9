// A compositor that takes the connection and never answers holds the screensaver up only for a
// while: it then tells which display it could not use and ends, as with no compositor at all.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/process.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(HungCompositor, TheScreensaverGivesUpOnItAndEndsWithTheLine) {
  const std::string program = testing::CopyIntoNewFolder(VELORIA_PROGRAM, "veloria-hung-compositor");
  const fs::path folder = fs::path(program).parent_path(), runtime = folder / "runtime";
  fs::create_directory(runtime);
  ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
  // A socket that listens and never accepts: connecting succeeds, no answer ever comes.
  const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (runtime / "wayland-hung").string();
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listening, 4), 0);

  const fs::path output = folder / "output";
  testing::Process saver(
      "/usr/bin/env",
      {"-u", "DISPLAY", "XDG_RUNTIME_DIR=" + runtime.string(), "WAYLAND_DISPLAY=wayland-hung", program, "/s"},
      folder.string(), output.string());
  // The program waits 5 s for each of its first two round trips; more than that is a hang.
  const std::optional<int> status = saver.WaitForExit(30s);
  ASSERT_TRUE(status.has_value()) << "still waiting for the compositor";
  EXPECT_EQ(*status, 1);
  std::ifstream said(output);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(said), {}),
            "veloria: cannot open Wayland display \"wayland-hung\"\n");
  EXPECT_FALSE(fs::exists(folder / "Veloria.bmp"));
  close(listening);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace veloria
