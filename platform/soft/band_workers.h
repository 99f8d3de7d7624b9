// A few threads that share the rows of a frame: Run hands out bands one at a time to whichever
// thread is free (the caller's among them) and returns when every band is done. Runs use only as
// many threads as they need to end within kRunBudget: waking threads costs CPU time of its own,
// and a frame that one thread draws in time gains nothing from more. A run over the budget adds a
// thread to the next; after kRunsBeforeFewer runs in time, one fewer is tried.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace veloria::soft {

class BandWorkers {
 public:
  // threads counts the caller's: 1 runs everything on the caller's thread.
  explicit BandWorkers(int threads);
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  static constexpr std::chrono::milliseconds kRunBudget{8};
  static constexpr int kRunsBeforeFewer = 25;

  // Calls job(band) once for each band 0 to bands - 1, in any order and on any of the threads.
  void Run(int bands, const std::function<void(int band)>& job);

 private:
  void Work(int index);
  void TakeBands();
  // The helpers that the next run wakes, from how long this one took.
  void PlanNextRun(std::chrono::steady_clock::duration elapsed);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int bands_ = 0, nextBand_ = 0, unfinished_ = 0;
  int helpers_ = 0;  // of threads_, the ones that take bands in this run
  int runsInTime_ = 0;  // since helpers_ last changed
  std::uint64_t generation_ = 0;
  bool stop_ = false;
};

}  // namespace veloria::soft
