/*
 * Checks how many helper threads are planned from the times of past frames, and that the workers
 * run each band exactly once. The planning is tested without threads or clock: made-up frame times
 * go through NextPlan one after another, and the helpers planned after each are compared with a
 * table. BandWorkers is then run with real threads, where budgets of a nanosecond and an hour make
 * the outcome independent of the machine's speed.
 */
#include "platform/soft/band_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace veloria::soft {
namespace {

using std::chrono::milliseconds;

// The helpers planned after each frame of a history, starting from `helpers`.
std::vector<int> PlannedHelpers(int helpers, const std::vector<FrameTime>& frames, milliseconds budget, int most) {
  std::vector<int> planned;
  ThreadPlan plan{helpers};
  // The whole plan is handed on, not just its helpers, because going down depends on a run of
  // frames and not on the last one alone.
  for (const FrameTime& frame : frames) {
    plan = NextPlan(plan, frame, budget, most);
    planned.push_back(plan.helpers);
  }
  return planned;
}

// A frame all of whose time went to runs, and one with a serial part besides.
FrameTime Shared(int ms) { return {milliseconds{ms}, milliseconds{ms}}; }
// The serial part is the difference: WithSerial(14, 8) has 6 ms that more threads cannot shorten.
FrameTime WithSerial(int wholeMs, int sharedMs) { return {milliseconds{wholeMs}, milliseconds{sharedMs}}; }

template <typename T>
std::vector<T> Repeated(T value, int times) {
  return std::vector<T>(static_cast<size_t>(times), value);
}

template <typename T>
std::vector<T> Joined(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ThreadPlan, HelpersComeForFramesOverTheBudgetAndGoOnceFewerWouldHaveDoneForLong) {
  const milliseconds budget{10};
  const int streak = kFramesBeforeFewer;
  struct Case {
    std::string what;
    int helpers;
    std::vector<FrameTime> frames;
    // This limits the helpers, not the threads: 0 leaves the calling thread alone.
    int most;
    std::vector<int> planned;
  };
  // Work in runs is the shared time multiplied by the threads. With one helper, 14 ms of which 8
  // shared is 6 serial and 16 of work; the 4 ms left need four threads, so three helpers. Going
  // down, 5 ms on four threads is 20 of work, which two threads do in 10, so one helper is enough.
  // The change comes with the last frame of the streak, hence streak - 1 unchanged plans before
  // it.
  const Case cases[] = {
      {"frames in time on one thread wake nobody", 0, Repeated(Shared(4), 5), 3, Repeated(0, 5)},
      {"a frame just at the budget is in time", 0, {Shared(10), Shared(10)}, 3, {0, 0}},
      {"a frame just over adds one", 0, {Shared(11), Shared(6)}, 3, {1, 1}},
      {"a frame far over adds as many as an even share needs", 0, {Shared(25)}, 3, {2}},
      {"each frame still over adds one more", 1, Repeated(Shared(11), 3), 3, {2, 3, 3}},
      {"no more than the threads there are", 0, {Shared(95)}, 3, {3}},
      {"a serial part over the budget: all there are", 0, {WithSerial(12, 1)}, 3, {3}},
      {"only the runs' part is shared by more", 1, {WithSerial(14, 8)}, 3, {3}},
      {"a single thread never plans a helper", 0, Repeated(Shared(30), 3), 0, {0, 0, 0}},
      {"in time but not on fewer: the helpers stay", 1, Repeated(Shared(6), streak + 5), 3, Repeated(1, streak + 5)},
      {"fewer after a long run of frames that fewer would have drawn in time", 1, Repeated(Shared(4), streak), 3,
       Joined(Repeated(1, streak - 1), {0})},
      {"as few as the slowest frame of that run needed", 3, Joined(Repeated(Shared(3), streak - 1), {Shared(5)}), 3,
       Joined(Repeated(3, streak - 1), {1})},
      {"the serial part takes as long on fewer: only the runs grow", 3, Repeated(WithSerial(6, 2), streak), 3,
       Joined(Repeated(3, streak - 1), {1})},
      {"a frame that fewer would not have drawn in time starts the count again", 1,
       Joined(Joined(Repeated(Shared(4), streak - 1), {Shared(7)}), Repeated(Shared(4), streak)), 3,
       Joined(Repeated(1, 2 * streak - 1), {0})},
  };
  for (const Case& c : cases) EXPECT_EQ(PlannedHelpers(c.helpers, c.frames, budget, c.most), c.planned) << c.what;
}

TEST(ThreadPlan, TheBudgetIsTwoThirdsOfTheRefreshPeriodTakenAs60HzWhenNotReported) {
  using std::chrono::microseconds;
  const std::pair<int, microseconds> rates[] = {
      {60, microseconds{11111}}, {120, microseconds{5555}}, {50, microseconds{13333}},
      {0, microseconds{11111}},  {-1, microseconds{11111}},
  };
  // The cast cuts off the fraction: two thirds of 16666.7 microseconds is 11111.1, compared as
  // 11111.
  for (const auto& [hz, budget] : rates)
    EXPECT_EQ(std::chrono::duration_cast<microseconds>(DrawBudget(hz)), budget) << hz << " Hz";
}

TEST(BandWorkers, EveryBandRunsOnceWhateverTheThreads) {
  for (int threads : {1, 2, 4}) {
    BandWorkers workers(threads, DrawBudget(60));
    // The same workers serve all the runs, so that waking the helpers again is tested too.
    for (int run = 0; run < 30; ++run) {
      // 37 bands divide evenly among neither 2 nor 4 threads.
      std::vector<std::atomic<int>> calls(37);
      workers.Run(37, [&](int band) { ++calls[static_cast<size_t>(band)]; });
      for (const auto& count : calls) ASSERT_EQ(count.load(), 1) << threads << " threads, run " << run;
    }
  }
}

TEST(BandWorkers, FramesPlanTheirHelpersByTheirTimeAgainstTheBudget) {
  const std::pair<nanoseconds, int> budgets[] = {{nanoseconds{1}, 3}, {std::chrono::hours{1}, 0}};
  for (const auto& [budget, helpers] : budgets) {
    BandWorkers workers(4, budget);
    EXPECT_EQ(workers.PlannedHelpers(), 3) << "the first frame, not yet measured";
    // Just as many frames as it takes to go down: under the hour's budget the plan falls from 3 to
    // 0, while under a nanosecond it stays at the most.
    for (int frame = 0; frame < kFramesBeforeFewer; ++frame) {
      workers.RunPart(8, [](int) {});
      workers.Run(8, [](int) {});
    }
    EXPECT_EQ(workers.PlannedHelpers(), helpers) << budget.count() << " ns";
  }
}

}  // namespace
}  // namespace veloria::soft
