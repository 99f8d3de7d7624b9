#include "platform/soft/band_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace veloria::soft {
namespace {

using std::chrono::milliseconds;

// The helpers planned after each run of a history of run times, starting from none.
std::vector<int> PlannedHelpers(const std::vector<milliseconds>& runs, int most) {
  std::vector<int> helpers;
  ThreadPlan plan;
  for (const milliseconds run : runs) {
    plan = NextPlan(plan, run, most);
    helpers.push_back(plan.helpers);
  }
  return helpers;
}

std::vector<milliseconds> Repeated(milliseconds run, int times) {
  return std::vector<milliseconds>(static_cast<size_t>(times), run);
}

template <typename T>
std::vector<T> Joined(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ThreadPlan, HelpersComeOnlyForRunsOverTheBudgetAndGoAfterManyInTime) {
  const milliseconds fast{3}, budget = kRunBudget, slow{12};
  struct Case {
    std::string what;
    std::vector<milliseconds> runs;
    int most;
    std::vector<int> helpers;
  };
  const std::vector<int> oneThenBack = Joined<int>(std::vector<int>(static_cast<size_t>(kRunsBeforeFewer), 1), {0});
  const Case cases[] = {
      {"runs in time wake nobody", Repeated(fast, 5), 3, {0, 0, 0, 0, 0}},
      {"a run just at the budget is in time", {budget, budget}, 3, {0, 0}},
      {"each slow run adds one, up to the threads there are", Repeated(slow, 5), 3, {1, 2, 3, 3, 3}},
      {"a single thread never plans a helper", Repeated(slow, 3), 0, {0, 0, 0}},
      {"a slow run among fast ones adds one", {fast, slow, fast}, 3, {0, 1, 1}},
      {"after enough runs in time one fewer is tried", Joined<milliseconds>({slow}, Repeated(fast, kRunsBeforeFewer)),
       3, oneThenBack},
      {"a slow run starts the count of runs in time again",
       Joined(Joined<milliseconds>(Joined<milliseconds>({slow}, Repeated(fast, kRunsBeforeFewer - 1)), {slow}),
              Repeated(fast, 2)),
       3, Joined<int>(std::vector<int>(static_cast<size_t>(kRunsBeforeFewer), 1), {2, 2, 2})},
  };
  for (const Case& c : cases) EXPECT_EQ(PlannedHelpers(c.runs, c.most), c.helpers) << c.what;
}

TEST(BandWorkers, EveryBandRunsOnceWhateverTheThreads) {
  for (int threads : {1, 2, 4}) {
    BandWorkers workers(threads);
    for (int run = 0; run < 30; ++run) {
      std::vector<std::atomic<int>> calls(37);
      workers.Run(37, [&](int band) { ++calls[static_cast<size_t>(band)]; });
      for (const auto& count : calls) ASSERT_EQ(count.load(), 1) << threads << " threads, run " << run;
    }
  }
}

}  // namespace
}  // namespace veloria::soft
