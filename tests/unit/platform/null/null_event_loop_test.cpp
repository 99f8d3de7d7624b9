// The null loop's virtual time: a wait goes on to what comes first (a timer, a ready event, the
// time limit) and never further; events come in the order posted, once they are ready.
#include "platform/null/null_event_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veloria {
namespace {

TEST(NullEventLoop, AWaitMovesTheClockToWhatComesFirstAndRunsIt) {
  const struct {
    int timerMs;  // 0: no timer on
    int timeoutMs;
    std::uint32_t ticksAfter;
    int ticked;
  } cases[] = {{30, 100, 30, 1}, {100, 30, 30, 0}, {0, 40, 40, 0}, {0, -1, 0, 0}, {25, -1, 25, 1}};
  for (const auto& c : cases) {
    NullClock clock;
    NullEventLoop loop(clock);
    int ticked = 0;
    auto timer = loop.CreateTimer(c.timerMs, [&] { ++ticked; });
    timer->SetEnabled(c.timerMs > 0);
    loop.WaitForEvents(c.timeoutMs);
    EXPECT_EQ(clock.ticks, c.ticksAfter) << c.timerMs << " / " << c.timeoutMs;
    EXPECT_EQ(ticked, c.ticked) << c.timerMs << " / " << c.timeoutMs;
  }
}

TEST(NullEventLoop, PostedEventsComeInOrderOnceReadyWithoutTheClockWaitingForThem) {
  NullClock clock;
  NullEventLoop loop(clock);
  std::vector<std::string> seen;
  bool secondReady = false;
  loop.Post([&] { seen.push_back("first"); });
  loop.Post([&] { seen.push_back("second"); }, [&] { return secondReady; });
  loop.Post([&] { seen.push_back("third"); });
  loop.WaitForEvents(500);
  EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
  EXPECT_EQ(clock.ticks, 0u) << "a ready event is no wait";
  loop.DoEvents();
  EXPECT_EQ(seen, (std::vector<std::string>{"first"})) << "the second holds the others back";
  secondReady = true;
  loop.DoEvents();
  loop.DoEvents();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(NullEventLoop, RunUntilEndsWhenDoneWhenNothingIsLeftOrAtItsLimit) {
  const struct {
    int timerMs;
    int doneAtTick;  // the tick count that counts as done; 0: never
    bool done;
    std::uint32_t ticksAfter;
  } cases[] = {{10, 3, true, 30}, {0, 0, false, 0}, {10, 0, false, 1000}};
  for (const auto& c : cases) {
    NullClock clock;
    NullEventLoop loop(clock);
    int ticks = 0;
    auto timer = loop.CreateTimer(c.timerMs, [&] { ++ticks; });
    timer->SetEnabled(c.timerMs > 0);
    EXPECT_EQ(loop.RunUntil([&] { return c.doneAtTick > 0 && ticks == c.doneAtTick; }, 1000), c.done) << c.timerMs;
    EXPECT_EQ(clock.ticks, c.ticksAfter) << c.timerMs;
  }
}

}  // namespace
}  // namespace veloria
