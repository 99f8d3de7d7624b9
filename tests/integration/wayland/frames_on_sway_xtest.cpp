// How the screensaver's frames reach a headless sway, read from libwayland's protocol trace
// (WAYLAND_DEBUG=client) of "veloria /s": at most one frame per frame callback, never a buffer the
// compositor still holds, buffers kept from frame to frame, and damage of less than the whole
// surface once the scene runs.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/light_measures.h"
#include "tests/support/process.h"
#include "tests/support/sway_session.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kSceneFrames = 120;  // frames of the running scene read from the trace

// One line of the trace: "[time]  -> wl_surface@13.attach(wl_buffer@14, 0, 0)" (a request) or
// "[time] wl_buffer@14.release()" (an event).
struct Message {
  std::string object;  // "wl_surface@13"
  std::string name;    // "attach"
  std::string arguments;
};

bool Parse(const std::string& line, Message& message) {
  std::size_t at = line.find("] ");
  if (at == std::string::npos) return false;
  at = line.find_first_not_of(" ->", at + 1);
  const std::size_t dot = line.find('.', at), open = line.find('(', dot), close = line.rfind(')');
  if (at == std::string::npos || dot == std::string::npos || open == std::string::npos || close < open) return false;
  message = {line.substr(at, dot - at), line.substr(dot + 1, open - dot - 1), line.substr(open + 1, close - open - 1)};
  return true;
}

// "wl_buffer@14, 0, 0" -> "wl_buffer@14"; "new id wl_callback@20" -> "wl_callback@20".
std::string FirstObject(const std::string& arguments) {
  std::string first = arguments.substr(0, arguments.find(','));
  if (first.rfind("new id ", 0) == 0) first = first.substr(7);
  return first;
}

struct TraceFacts {
  int frames = 0;               // commits with a buffer attached
  int partlyDamaged = 0;        // of them, those damaging less than the whole buffer
  int buffersMade = 0;          // wl_shm_pool.create_buffer requests
  std::set<std::string> drawn;  // the surfaces that showed a frame
  std::vector<std::string> faults;
};

TraceFacts Read(const fs::path& trace) {
  struct SurfaceState {
    std::string attaching;  // the buffer attached since the last commit
    std::string callback;   // the frame callback not yet done
    long long damaged = 0;
  };
  TraceFacts facts;
  std::map<std::string, SurfaceState> surfaces;
  std::map<std::string, std::pair<int, int>> sizes;  // each buffer's
  std::set<std::string> held;                        // committed and not yet released
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    Message m;
    if (!Parse(line, m)) continue;
    if (m.name == "create_buffer") {
      ++facts.buffersMade;
      int offset = 0, width = 0, height = 0;
      const std::string rest = m.arguments.substr(m.arguments.find(',') + 1);
      if (std::sscanf(rest.c_str(), " %d, %d, %d", &offset, &width, &height) == 3)
        sizes[FirstObject(m.arguments)] = {width, height};
    } else if (m.object.rfind("wl_buffer@", 0) == 0 && (m.name == "release" || m.name == "destroy")) {
      held.erase(m.object);
    } else if (m.object.rfind("wl_callback@", 0) == 0 && m.name == "done") {
      for (auto& [name, surface] : surfaces)
        if (surface.callback == m.object) surface.callback.clear();
    } else if (m.object.rfind("wl_surface@", 0) == 0) {
      SurfaceState& surface = surfaces[m.object];
      if (m.name == "attach") {
        surface.attaching = FirstObject(m.arguments) == "nil" ? "" : FirstObject(m.arguments);
        if (!surface.attaching.empty() && !surface.callback.empty())
          facts.faults.push_back(m.object + " drew a frame before the last one's callback: " + line);
        if (held.count(surface.attaching)) facts.faults.push_back("a buffer the compositor holds was drawn: " + line);
      } else if (m.name == "damage_buffer") {
        int x = 0, y = 0, width = 0, height = 0;
        if (std::sscanf(m.arguments.c_str(), "%d, %d, %d, %d", &x, &y, &width, &height) == 4)
          surface.damaged += static_cast<long long>(width) * height;
      } else if (m.name == "frame") {
        surface.callback = FirstObject(m.arguments);
      } else if (m.name == "commit") {
        if (!surface.attaching.empty()) {
          ++facts.frames;
          facts.drawn.insert(m.object);
          held.insert(surface.attaching);
          const auto [width, height] = sizes[surface.attaching];
          if (surface.damaged < static_cast<long long>(width) * height) ++facts.partlyDamaged;
        }
        surface.attaching.clear();
        surface.damaged = 0;
      }
    }
  }
  return facts;
}

int Commits(const fs::path& trace) {
  std::ifstream in(trace);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  int count = 0;
  for (std::size_t at = all.find(".commit()"); at != std::string::npos; at = all.find(".commit()", at + 1)) ++count;
  return count;
}

TEST(FramesOnSway, OneFrameACallbackInBuffersTheCompositorReleasedDamagedWhereTheyChanged) {
  testing::SwaySession sway({.background = 0x3366CC, .width = kWidth, .height = kHeight});
  ASSERT_TRUE(sway.ready()) << sway.failure();
  const std::string program = sway.CopyForUser(VELORIA_PROGRAM, "veloria-frames");
  ASSERT_FALSE(program.empty());
  const fs::path folder = fs::path(program).parent_path(), trace = folder / "trace";
  const auto saver = sway.Start(program, {"/s"}, {"WAYLAND_DEBUG=client"}, trace.string());
  ASSERT_TRUE(testing::Eventually(
      [&] {
        const auto shot = sway.Screenshot("HEADLESS-1");
        return shot && testing::LightsShown(*shot);
      },
      60s))
      << "no lights";
  const int before = Commits(trace);
  ASSERT_TRUE(testing::Eventually([&] { return Commits(trace) >= before + kSceneFrames; }, 60s));
  saver->Signal(SIGTERM);
  ASSERT_TRUE(saver->WaitForExit(15s).has_value());

  const TraceFacts facts = Read(trace);
  for (const std::string& fault : facts.faults) ADD_FAILURE() << fault;
  EXPECT_GE(facts.frames, kSceneFrames);
  EXPECT_LE(facts.buffersMade, 3 * static_cast<int>(facts.drawn.size())) << "buffers made for frames";
  EXPECT_GT(facts.partlyDamaged, 0) << "every frame damaged the whole surface";
  fs::remove_all(folder);
}

}  // namespace
}  // namespace veloria
