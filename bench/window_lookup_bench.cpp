// The single-instance test with a crowded display: 2500 top-level windows on a virtual X server,
// the three captions looked up in one walk, and the whole program refusing an unknown mode
// ("veloria /a 1234": start-up's test, the settings read, the end).
// GoogleTest's support code before Xlib: Xlib defines None as a macro.
#include "tests/support/process.h"
#include "tests/support/xvfb_server.h"

#include <benchmark/benchmark.h>
#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/startup.h"
#include "platform/x11/user_x11.h"
#include "platform/x11/x_connection.h"

namespace {

using namespace veloria;

constexpr int kWindows = 2500;

// One Xvfb for all runs, crowded with titled windows, and DISPLAY set to it.
testing::XvfbServer& CrowdedDisplay() {
  static std::unique_ptr<testing::XvfbServer> server = [] {
    auto x = std::make_unique<testing::XvfbServer>();
    Display* d = x->display();
    for (int i = 0; i < kWindows; ++i) {
      const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), i % 100, i / 100, 50, 50, 0, 0, 0);
      XStoreName(d, w, ("window " + std::to_string(i)).c_str());
      XMapWindow(d, w);
    }
    XSync(d, False);
    return x;
  }();
  return *server;
}

void BM_InstanceCaptionsAmong2500Windows(benchmark::State& state) {
  CrowdedDisplay();
  XConnection x;
  X11User user(x);
  for (auto _ : state)
    benchmark::DoNotOptimize(user.WindowTitledExists({kInstanceCaptions.begin(), kInstanceCaptions.end()}));
}
BENCHMARK(BM_InstanceCaptionsAmong2500Windows)->Unit(benchmark::kMillisecond);

void BM_RefusedStartAmong2500Windows(benchmark::State& state) {
  CrowdedDisplay();
  for (auto _ : state) {
    testing::Process program(VELORIA_PROGRAM, {"/a", "1234"});
    if (program.WaitForExit(std::chrono::seconds(30)) != 0) state.SkipWithError("veloria /a 1234 did not end");
  }
}
BENCHMARK(BM_RefusedStartAmong2500Windows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
