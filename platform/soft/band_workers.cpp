#include "platform/soft/band_workers.h"

#include <algorithm>

namespace veloria::soft {

ThreadPlan NextPlan(ThreadPlan plan, std::chrono::steady_clock::duration elapsed, int most) {
  if (elapsed > kRunBudget) return {std::min(plan.helpers + 1, most), 0};
  if (plan.helpers > 0 && ++plan.runsInTime >= kRunsBeforeFewer) return {plan.helpers - 1, 0};
  return plan;
}

BandWorkers::BandWorkers(int threads) {
  for (int i = 1; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  plan_.helpers = static_cast<int>(threads_.size());  // the first run, not yet measured, uses them all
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
  const auto elapsed = parts_ + RunTimed(bands, job);
  parts_ = {};
  plan_ = NextPlan(plan_, elapsed, static_cast<int>(threads_.size()));
}

void BandWorkers::RunPart(int bands, const std::function<void(int band)>& job) { parts_ += RunTimed(bands, job); }

std::chrono::steady_clock::duration BandWorkers::RunTimed(int bands, const std::function<void(int band)>& job) {
  if (bands <= 0) return {};
  const auto start = std::chrono::steady_clock::now();
  const int helpers = std::min(plan_.helpers, bands - 1);
  {
    std::lock_guard lock(mutex_);
    job_ = &job;
    bands_ = bands;
    nextBand_ = 0;
    unfinished_ = bands;
    wakes_ = helpers;
  }
  for (int i = 0; i < helpers; ++i) wake_.notify_one();
  TakeBands();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return unfinished_ == 0; });
  job_ = nullptr;
  wakes_ = 0;  // a helper that was late finds nothing to do
  return std::chrono::steady_clock::now() - start;
}

void BandWorkers::TakeBands() {
  std::unique_lock lock(mutex_);
  while (job_ && nextBand_ < bands_) {
    const int band = nextBand_++;
    const auto* job = job_;
    lock.unlock();
    (*job)(band);
    lock.lock();
    if (--unfinished_ == 0) done_.notify_all();
  }
}

void BandWorkers::Work() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || wakes_ > 0; });
      if (stop_) return;
      --wakes_;
    }
    TakeBands();
  }
}

}  // namespace veloria::soft
