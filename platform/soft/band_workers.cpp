/*
 * Runs a frame's bands on the caller's thread and on helpers that sleep between runs, then plans
 * the next frame's helpers from the measured time. RunBands publishes the job and its stretches
 * under mutex_, wakes the planned helpers, takes bands itself and waits for those still being
 * drawn. Runs must not overlap: plan_, shared_ and frameStart_ are used outside the lock.
 */
#include "platform/soft/band_workers.h"

#include <algorithm>

namespace veloria::soft {

nanoseconds DrawBudget(int refreshHz) {
  const int hz = refreshHz > 0 ? refreshHz : kUnreportedRefreshHz;
  // At 60 Hz, 2,000,000,000 / 180 gives 11,111,111 ns.
  return nanoseconds(std::chrono::seconds(1)) * 2 / (3 * hz);  // a third of the period for the rest
}

ThreadPlan NextPlan(ThreadPlan plan, FrameTime frame, nanoseconds budget, int most) {
  const int threads = plan.helpers + 1;
  // The fewest threads that would have drawn the frame within the budget, had they shared the runs'
  // time evenly: serial + shared * threads / needed <= budget.
  const std::int64_t serial = (frame.whole - std::min(frame.shared, frame.whole)).count();
  const std::int64_t room = budget.count() - serial;
  const std::int64_t most1 = static_cast<std::int64_t>(most) + 1;
  // Rounded up: 4 threads, 6 ms whole, 4 ms shared and an 11 ms budget leave 9 ms of room, so 16 /
  // 9 needs 2 threads.
  const auto needed = static_cast<int>(
      room <= 0 ? most1 : std::clamp<std::int64_t>((frame.shared.count() * threads + room - 1) / room, 1, most1));
  if (frame.whole > budget) return {std::min(most, std::max(plan.helpers + 1, needed - 1)), 0, 0};
  if (needed >= threads) return {plan.helpers, 0, 0};
  // The streak's most demanding frame decides, so one light frame cannot cut too many threads.
  plan.neededInStreak = std::max(plan.neededInStreak, needed);
  if (++plan.framesInTime < kFramesBeforeFewer) return plan;
  return {plan.neededInStreak - 1, 0, 0};
}

BandWorkers::BandWorkers(int threads, nanoseconds budget) : budget_(budget) {
  for (int i = 1; i < threads; ++i) helpers_.push_back(std::make_unique<Helper>());
  // Started once helpers_ is complete, since Work indexes it and growth would move its elements.
  for (size_t i = 0; i < helpers_.size(); ++i)
    helpers_[i]->thread = std::thread([this, i] { Work(static_cast<int>(i) + 1); });
  plan_.helpers = static_cast<int>(helpers_.size());  // the first frame, not yet measured, uses them all
}

BandWorkers::~BandWorkers() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  for (auto& helper : helpers_) helper->wake.notify_one();
  for (auto& helper : helpers_) helper->thread.join();
}

void BandWorkers::Run(int bands, const std::function<void(int band)>& job) {
  RunBands(bands, job);
  const FrameTime frame{std::chrono::steady_clock::now() - *frameStart_, shared_};
  frameStart_.reset();
  shared_ = {};
  plan_ = NextPlan(plan_, frame, budget_, static_cast<int>(helpers_.size()));
}

void BandWorkers::RunPart(int bands, const std::function<void(int band)>& job) { RunBands(bands, job); }

void BandWorkers::RunBands(int bands, const std::function<void(int band)>& job) {
  const auto start = std::chrono::steady_clock::now();
  // Set before the return for no bands, because Run dereferences it even then.
  if (!frameStart_) frameStart_ = start;
  if (bands <= 0) return;
  const int helpers = std::min(plan_.helpers, bands - 1);
  {
    std::lock_guard lock(mutex_);
    job_ = &job;
    unfinished_ = bands;
    const int threads = helpers + 1;
    stretches_.resize(static_cast<size_t>(threads));
    // 10 bands on 3 threads split into 0-2, 3-5 and 6-9.
    for (int i = 0; i < threads; ++i)
      stretches_[static_cast<size_t>(i)] = {bands * i / threads, bands * (i + 1) / threads};
    for (int i = 0; i < helpers; ++i) helpers_[static_cast<size_t>(i)]->woken = true;
  }
  for (int i = 0; i < helpers; ++i) helpers_[static_cast<size_t>(i)]->wake.notify_one();
  TakeBands(0);
  std::unique_lock lock(mutex_);
  // Bands taken by helpers may still be running; job must outlive them.
  done_.wait(lock, [this] { return unfinished_ == 0; });
  job_ = nullptr;
  for (int i = 0; i < helpers; ++i) helpers_[static_cast<size_t>(i)]->woken = false;  // one late finds nothing
  shared_ += std::chrono::steady_clock::now() - start;
}

bool BandWorkers::TakeBand(int stretch, int& band) {
  // A helper that wakes late can meet a run with fewer stretches than its index; it then only
  // takes from others.
  if (static_cast<size_t>(stretch) < stretches_.size()) {
    Stretch& own = stretches_[static_cast<size_t>(stretch)];
    if (own.next < own.end) {
      band = own.next++;
      return true;
    }
  }
  // Taking from the fullest stretch leaves its owner's next bands alone as long as possible.
  const auto most = std::max_element(stretches_.begin(), stretches_.end(), [](const Stretch& a, const Stretch& b) {
    return a.end - a.next < b.end - b.next;
  });
  if (most == stretches_.end() || most->next >= most->end) return false;
  band = --most->end;
  return true;
}

void BandWorkers::TakeBands(int stretch) {
  std::unique_lock lock(mutex_);
  int band = 0;
  while (job_ && TakeBand(stretch, band)) {
    const auto* job = job_;
    lock.unlock();
    (*job)(band);
    lock.lock();
    // Counted after the call returns, so zero means drawn, not merely taken.
    if (--unfinished_ == 0) done_.notify_one();
  }
}

void BandWorkers::Work(int stretch) {
  Helper& self = *helpers_[static_cast<size_t>(stretch - 1)];
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // The flags are checked under the lock, so a notification sent before the wait is not lost.
      self.wake.wait(lock, [&] { return stop_ || self.woken; });
      if (stop_) return;
      self.woken = false;
    }
    TakeBands(stretch);
  }
}

}  // namespace veloria::soft
