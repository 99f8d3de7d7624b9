// The Linux event loop's timers and signals, without an X server: what runs between frames.
// GoogleTest before Xlib: Xlib defines None as a macro.
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/x11/x11_event_loop.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace veloria {
namespace {

using namespace std::chrono_literals;

class EventLoopWithoutDisplay : public ::testing::Test {
 protected:
  // Runs after x_ and loop_ are constructed, so the value reaches only a display opened from then
  // on.
  void SetUp() override { setenv("DISPLAY", ":98765", 1); }
  XConnection x_;
  // Declared after x_, which its constructor takes, and so destroyed before it.
  X11EventLoop loop_{x_};
};

TEST_F(EventLoopWithoutDisplay, TimersTickOnlyWhenSwitchedOnDueAndHandedControl) {
  int ticks = 0;
  auto timer = loop_.CreateTimer(20, [&] { ++ticks; });
  EXPECT_FALSE(timer->Enabled());
  std::this_thread::sleep_for(30ms);
  loop_.DoEvents();
  EXPECT_EQ(ticks, 0) << "created switched off";

  timer->SetEnabled(true);
  loop_.DoEvents();
  EXPECT_EQ(ticks, 0) << "a fresh interval has not passed";
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(ticks, 0) << "no tick without handing control to the loop";
  loop_.DoEvents();
  EXPECT_EQ(ticks, 1);
  loop_.DoEvents();
  EXPECT_EQ(ticks, 1) << "at most one tick per interval";

  timer->SetEnabled(false);
  std::this_thread::sleep_for(30ms);
  loop_.DoEvents();
  EXPECT_EQ(ticks, 1);
}

TEST_F(EventLoopWithoutDisplay, AOneShotTickMayHandControlBackAndDropTimers) {
  int inner = 0, outer = 0;
  auto repeating = loop_.CreateTimer(1, [&] { ++inner; });
  // Declared before its callback is made, because the callback switches off its own timer through
  // this variable.
  std::unique_ptr<Timer> oneShot;
  oneShot = loop_.CreateTimer(1, [&] {
    // Must come before the nested DoEvents calls: each 3 ms sleep outlasts the 1 ms interval, so a
    // timer still enabled would be due again inside its own tick.
    oneShot->SetEnabled(false);
    ++outer;
    for (int frame = 0; frame < 5; ++frame) {  // as the intro does once per frame
      std::this_thread::sleep_for(3ms);
      loop_.DoEvents();
    }
    // Destroys a timer while the outer DoEvents is still running this tick, so the loop has to
    // stand the loss of a timer in mid-pass.
    repeating.reset();
  });
  repeating->SetEnabled(true);
  oneShot->SetEnabled(true);
  std::this_thread::sleep_for(3ms);
  loop_.DoEvents();
  loop_.DoEvents();
  EXPECT_EQ(outer, 1);
  EXPECT_GE(inner, 3) << "the other timer ticks between the frames";
}

TEST_F(EventLoopWithoutDisplay, ATerminationSignalIsHandledFromTheLoop) {
  int requests = 0;
  loop_.OnTerminationRequest([&] { ++requests; });
  raise(SIGTERM);
  EXPECT_EQ(requests, 0) << "never inside the signal handler";
  loop_.DoEvents();
  EXPECT_EQ(requests, 1);
  // Two signals before the next DoEvents merge into one request, so the count goes from 1 to 2.
  raise(SIGINT);
  raise(SIGINT);
  loop_.DoEvents();
  loop_.DoEvents();
  EXPECT_EQ(requests, 2);
}

TEST_F(EventLoopWithoutDisplay, RunWaitsForTimersAndEndsOnATerminationSignalWithoutAHandler) {
  int ticks = 0;
  auto timer = loop_.CreateTimer(5, [&] {
    // Raised inside a tick, the signal ends Run before a fourth tick, as no handler was set.
    if (++ticks == 3) raise(SIGTERM);
  });
  timer->SetEnabled(true);
  const auto start = std::chrono::steady_clock::now();
  loop_.Run();
  EXPECT_EQ(ticks, 3);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 15ms);
}

}  // namespace
}  // namespace veloria
