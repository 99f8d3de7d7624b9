/*
 * Spreads a run's bands over the caller and some helper threads that sleep between runs. Run
 * publishes the job under mutex_, wakes the helpers, takes bands itself and waits until
 * unfinished_ is 0. The fields hold one run at a time, so calls to Run must not overlap.
 */
#include "platform/soft/band_workers.h"

#include <algorithm>

namespace veloria::soft {

BandWorkers::BandWorkers(int threads) {
  // The caller is one of the threads: 4 starts three helpers, with indexes 0 to 2.
  for (int i = 1; i < threads; ++i) threads_.emplace_back([this, i] { Work(i - 1); });
  helpers_ = static_cast<int>(threads_.size());  // the first run, not yet measured, uses them all
}

BandWorkers::~BandWorkers() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void BandWorkers::Run(int bands, const std::function<void(int band)>& job) {
  if (bands <= 0) return;
  const auto start = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(mutex_);
    job_ = &job;
    bands_ = bands;
    nextBand_ = 0;
    unfinished_ = bands;
    ++generation_;
  }
  if (helpers_ > 0) wake_.notify_all();
  TakeBands();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return unfinished_ == 0; });
  // Cleared under the lock, so a helper that wakes late cannot call a function that has gone with
  // its caller.
  job_ = nullptr;
  PlanNextRun(std::chrono::steady_clock::now() - start);
}

void BandWorkers::PlanNextRun(std::chrono::steady_clock::duration elapsed) {
  // A 9 ms run raises one helper to two; 25 consecutive runs within 8 ms lower it again.
  if (elapsed > kRunBudget) {
    helpers_ = std::min(helpers_ + 1, static_cast<int>(threads_.size()));
    runsInTime_ = 0;
  } else if (helpers_ > 0 && ++runsInTime_ >= kRunsBeforeFewer) {
    --helpers_;
    runsInTime_ = 0;
  }
}

void BandWorkers::TakeBands() {
  std::unique_lock lock(mutex_);
  while (job_ && nextBand_ < bands_) {
    // Claimed under the lock, so no two threads get the same band.
    const int band = nextBand_++;
    const auto* job = job_;
    lock.unlock();
    (*job)(band);
    lock.lock();
    if (--unfinished_ == 0) done_.notify_all();
  }
}

void BandWorkers::Work(int index) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // Comparing generations ignores spurious wakes and catches a run announced while this thread
      // was busy.
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      if (index >= helpers_) continue;  // not needed in this run
    }
    TakeBands();
  }
}

}  // namespace veloria::soft
