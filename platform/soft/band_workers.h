// A few threads that share the rows of a frame: Run hands out bands one at a time to whichever
// thread is free (the caller's among them) and returns when every band is done. Runs use only as
// many threads as they need to end within kRunBudget: waking threads costs CPU time of its own,
// and a frame that one thread draws in time gains nothing from more. A run over the budget adds a
// thread to the next; after kRunsBeforeFewer runs in time, one fewer is tried. Each run wakes its
// planned helpers one by one, and none once the caller's thread alone draws in time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace veloria::soft {

// How many helper threads the next run wakes.
struct ThreadPlan {
  int helpers = 0;
  int runsInTime = 0;  // since helpers last changed
};

inline constexpr std::chrono::milliseconds kRunBudget{8};
inline constexpr int kRunsBeforeFewer = 25;

// The plan after a run that took elapsed under plan; at most `most` helpers.
ThreadPlan NextPlan(ThreadPlan plan, std::chrono::steady_clock::duration elapsed, int most);

class BandWorkers {
 public:
  // threads counts the caller's: 1 runs everything on the caller's thread.
  explicit BandWorkers(int threads);
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  // Calls job(band) once for each band 0 to bands - 1, in any order and on any of the threads.
  void Run(int bands, const std::function<void(int band)>& job);
  // The same as a part of the next Run: the threads are planned by the time of them all together.
  void RunPart(int bands, const std::function<void(int band)>& job);

 private:
  void Work();
  void TakeBands();
  std::chrono::steady_clock::duration RunTimed(int bands, const std::function<void(int band)>& job);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int bands_ = 0, nextBand_ = 0, unfinished_ = 0;
  int wakes_ = 0;  // helpers still to wake in this run: each takes one
  ThreadPlan plan_;
  std::chrono::steady_clock::duration parts_{};  // the time of the parts before the next Run
  bool stop_ = false;
};

}  // namespace veloria::soft
