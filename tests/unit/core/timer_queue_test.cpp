// The program's timers as the message loop drives them: ticks only when due and switched on,
// once per pass, a fresh interval after switching on, none after the timer is gone.
#include <gtest/gtest.h>

#include "core/timer_queue.h"

namespace veloria {
namespace {

using namespace std::chrono_literals;
using Clock = TimerQueue::Clock;

// The order of the members matters: the queue and the counter exist before the timer that uses
// them, and the timer is destroyed before its queue.
struct TimerFixture : ::testing::Test {
  TimerQueue queue;
  int ticks = 0;
  std::unique_ptr<Timer> timer = queue.CreateTimer(1000, [this] { ++ticks; });
};

TEST_F(TimerFixture, TicksOncePerPassOnlyWhenDueAndSwitchedOn) {
  // Passes are given made-up times counted from the real clock, so nothing here has to sleep.
  const auto start = Clock::now();
  queue.RunDue(start + 5s);
  EXPECT_EQ(ticks, 0) << "created switched off";
  // With no timer switched on there is nothing to wait for, which is reported as -1.
  EXPECT_EQ(queue.MillisecondsToNext(start), -1);

  timer->SetEnabled(true);
  // Read after switching on, so the interval began no later than this moment.
  const auto on = Clock::now();
  queue.RunDue(on + 500ms);
  EXPECT_EQ(ticks, 0) << "before its interval has run out";
  // Not exactly 1000, because a little of the interval has passed between switching on and reading
  // the clock.
  EXPECT_GT(queue.MillisecondsToNext(on), 900);
  queue.RunDue(on + 5s);
  EXPECT_EQ(ticks, 1) << "a late pass ticks once, not once per missed interval";
  // After the late pass at 5 s another interval has to run out: nothing at 5.5 s, one tick at
  // 6.001 s.
  queue.RunDue(on + 5s + 500ms);
  EXPECT_EQ(ticks, 1);
  queue.RunDue(on + 6s + 1ms);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(queue.MillisecondsToNext(on + 10s), 0) << "overdue";

  timer->SetEnabled(false);
  queue.RunDue(on + 60s);
  EXPECT_EQ(ticks, 2) << "switched off";
}

TEST_F(TimerFixture, SwitchingOnAgainStartsAFreshInterval) {
  timer->SetEnabled(true);
  timer->SetEnabled(true);  // already on: the interval runs on
  EXPECT_TRUE(timer->Enabled());
  timer->SetEnabled(false);
  EXPECT_FALSE(timer->Enabled());
  queue.RunDue(Clock::now() + 2s);
  timer->SetEnabled(true);
  // 500 ms is short of the 1000 ms that count from the second switching on; time spent before or
  // while switched off must not shorten them.
  queue.RunDue(Clock::now() + 500ms);
  EXPECT_EQ(ticks, 0);
}

TEST_F(TimerFixture, AGoneTimerNeverTicks) {
  timer->SetEnabled(true);
  // Destroying the handle is enough to take a timer that is still switched on out of the queue.
  timer.reset();
  queue.RunDue(Clock::now() + 5s);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(queue.MillisecondsToNext(Clock::now()), -1);
}

TEST(TimerQueue, ATickMaySwitchTimersAndCreateNewOnes) {
  TimerQueue queue;
  int oneShotTicks = 0, otherTicks = 0;
  std::unique_ptr<Timer> other;
  std::unique_ptr<Timer> oneShot;
  oneShot = queue.CreateTimer(1, [&] {
    ++oneShotTicks;
    oneShot->SetEnabled(false);
    // This adds a timer while RunDue is still at work, so the queue must bear growing during a
    // pass.
    other = queue.CreateTimer(1, [&] { ++otherTicks; });
    other->SetEnabled(true);
  });
  oneShot->SetEnabled(true);
  const auto later = Clock::now() + 1s;
  // The new timer's 1 ms runs out before this pass's time, yet it has to wait for the next pass.
  queue.RunDue(later);
  queue.RunDue(later + 1s);
  EXPECT_EQ(oneShotTicks, 1);
  EXPECT_EQ(otherTicks, 1) << "a timer made in a tick ticks from the next pass on";
}

// How long a loop sleeps: the caller's limit (-1: none) or the next due timer, whichever is sooner.
TEST(TimerQueueSleep, TheLimitOrTheNextDueTimerWhicheverIsSooner) {
  const Clock::time_point start{};
  // With a clock that stands still, the sleep can be checked to the exact millisecond.
  TimerQueue queue([start] { return start; });
  const auto timer = queue.CreateTimer(1000, [] {});
  struct Case {
    bool timerOn;
    Clock::duration at;
    int limitMs, expected;
  };
  // In the last case the pass comes at 3 s, 2 s after the timer was due: the sleep is 0, not
  // negative and not the limit of 50.
  for (const Case& c : {Case{false, 0ms, -1, -1}, Case{false, 0ms, 50, 50}, Case{true, 0ms, -1, 1000},
                        Case{true, 0ms, 50, 50}, Case{true, 0ms, 5000, 1000}, Case{true, 3s, 50, 0}}) {
    timer->SetEnabled(c.timerOn);
    EXPECT_EQ(queue.SleepMilliseconds(start + c.at, c.limitMs), c.expected)
        << "timer " << c.timerOn << ", limit " << c.limitMs;
  }
}

}  // namespace
}  // namespace veloria
