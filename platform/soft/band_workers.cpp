#include "platform/soft/band_workers.h"

namespace veloria::soft {

BandWorkers::BandWorkers(int threads) {
  for (int i = 1; i < threads; ++i) threads_.emplace_back([this] { Work(); });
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
  {
    std::lock_guard lock(mutex_);
    job_ = &job;
    bands_ = bands;
    nextBand_ = 0;
    unfinished_ = bands;
    ++generation_;
  }
  wake_.notify_all();
  TakeBands();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return unfinished_ == 0; });
  job_ = nullptr;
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
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
    }
    TakeBands();
  }
}

}  // namespace veloria::soft
