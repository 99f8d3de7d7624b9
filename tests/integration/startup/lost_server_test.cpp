// The X server going away within the first moments of a start, as it does at a logout: whatever
// the moment, the program ends quietly with status 1, never by a signal, and leaves no sprite
// file behind.
// GoogleTest before Xlib: Xlib defines None as a macro.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/xvfb_server.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
constexpr auto kEndsWithin = 30s;
#else
constexpr auto kEndsWithin = 10s;
#endif
constexpr int kStarts = 40;
constexpr int kSideBySide = 10;  // starts at the same time, each on a server of its own

// When each start's server is killed, after the program has been started: one moment in each of
// kStarts equal steps from 0 to 150 ms, placed within its step by a seeded sequence, early and
// late ones mixed.
std::vector<microseconds> KillMoments() {
  std::minstd_rand random(20270102);
  constexpr long kStep = 150'000 / kStarts;
  std::uniform_int_distribution<long> within(0, kStep - 1);
  std::vector<microseconds> moments;
  for (int i = 0; i < kStarts; ++i) moments.emplace_back(i * kStep + within(random));
  std::shuffle(moments.begin(), moments.end(), random);
  return moments;
}

// A server on a display number of this test's own, far above the lowest free ones that other
// tests' servers take: a start that reaches for its display only after the server was killed
// finds nothing there, never a server of another test that took the freed number.
std::unique_ptr<testing::XvfbServer> ServerOnANumberOfItsOwn(int start) {
  // 1000 bands of kStarts numbers from 20000 up: this process's band, else (taken) the next ones.
  for (int lap = 0; lap < 8; ++lap) {
    const int band = static_cast<int>((getpid() + lap * 337) % 1000);
    const std::string display = ":" + std::to_string(20000 + band * kStarts + start);
    auto server = std::make_unique<testing::XvfbServer>(640, 480, std::vector<std::string>{display});
    if (server->running()) return server;
  }
  return nullptr;
}

struct Start {
  microseconds killAfter{};
  std::unique_ptr<testing::XvfbServer> server;
  fs::path folder;  // the program's copy, its sprite file and its output
  std::unique_ptr<testing::Process> process;
  steady_clock::time_point killAt;
};

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ExpectEveryStartEndsCleanly(const std::vector<std::string>& arguments) {
  const std::vector<microseconds> moments = KillMoments();
  for (int first = 0; first < kStarts; first += kSideBySide) {
    std::vector<Start> starts(std::min(kSideBySide, kStarts - first));
    for (size_t i = 0; i < starts.size(); ++i) {
      Start& start = starts[i];
      start.killAfter = moments[first + i];
      start.server = ServerOnANumberOfItsOwn(first + static_cast<int>(i));
      ASSERT_TRUE(start.server) << "Xvfb did not start";
      const std::string copy = testing::CopyIntoNewFolder(VELORIA_PROGRAM, "veloria-lost-server-" + std::to_string(first + i));
      start.folder = fs::path(copy).parent_path();
    }
    for (Start& start : starts) {
      setenv("DISPLAY", start.server->name().c_str(), 1);
      start.process = std::make_unique<testing::Process>((start.folder / "veloria").string(), arguments,
                                                         start.folder.string(), (start.folder / "output").string());
      start.killAt = steady_clock::now() + start.killAfter;
    }
    std::vector<Start*> byKillTime;
    for (Start& start : starts) byKillTime.push_back(&start);
    std::sort(byKillTime.begin(), byKillTime.end(), [](Start* a, Start* b) { return a->killAt < b->killAt; });
    for (Start* start : byKillTime) {
      std::this_thread::sleep_until(start->killAt);
      start->server->Kill(SIGKILL);
    }
    for (Start& start : starts) {
      SCOPED_TRACE("server killed " + std::to_string(start.killAfter.count() / 1000.0) + " ms after the start");
      const std::optional<int> status = start.process->WaitForExit(kEndsWithin);
      ASSERT_TRUE(status) << "it still runs without its server";
      EXPECT_EQ(*status, 1) << "ended as a failure, not by a signal (128 + the signal's number)";
      EXPECT_FALSE(fs::exists(start.folder / "Veloria.bmp")) << "the sprite file is left behind";
      // Nothing at all, or, when the server went before the program reached it, the one line.
      const std::string output = Contents(start.folder / "output");
      EXPECT_TRUE(output.empty() || output == "veloria: cannot open display \"" + start.server->name() + "\"\n")
          << output;
      fs::remove_all(start.folder);
    }
  }
}

TEST(LostServer, TheScreensaverEndsCleanlyWhicheverMomentTheServerGoes) { ExpectEveryStartEndsCleanly({"/s"}); }

TEST(LostServer, TheHackEndsCleanlyWhicheverMomentTheServerGoes) { ExpectEveryStartEndsCleanly({"-root"}); }

}  // namespace
}  // namespace veloria
