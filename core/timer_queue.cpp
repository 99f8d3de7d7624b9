/*
 * Runs timer callbacks from a caller's loop, on the thread that calls RunDue. The queue and each
 * timer handle share one State, so destroying a handle only marks it dead, and the next RunDue
 * drops it. SleepMilliseconds tells the loop how long it may wait before then.
 */
#include "core/timer_queue.h"

#include <algorithm>

namespace veloria {

struct TimerQueue::State {
  Clock::duration interval;
  std::function<void()> onTick;
  bool enabled = false;
  bool alive = true;
  Clock::time_point due;
};

class TimerQueue::QueueTimer final : public Timer {
 public:
  QueueTimer(std::shared_ptr<State> state, std::shared_ptr<const std::function<Clock::time_point()>> now)
      : state_(std::move(state)), now_(std::move(now)) {}
  ~QueueTimer() override { state_->alive = false; }
  void SetEnabled(bool enabled) override {
    // Only switching from off to on starts a new interval; enabling a running timer again keeps
    // its due time.
    if (enabled && !state_->enabled) state_->due = (*now_)() + state_->interval;
    state_->enabled = enabled;
  }
  bool Enabled() const override { return state_->enabled; }

 private:
  std::shared_ptr<State> state_;
  std::shared_ptr<const std::function<Clock::time_point()>> now_;
};

std::unique_ptr<Timer> TimerQueue::CreateTimer(int intervalMs, std::function<void()> onTick) {
  auto state = std::make_shared<State>();
  state->interval = std::chrono::milliseconds(std::max(intervalMs, 1));
  state->onTick = std::move(onTick);
  timers_.push_back(state);
  return std::make_unique<QueueTimer>(std::move(state), now_);
}

void TimerQueue::RunDue(Clock::time_point now) {
  std::erase_if(timers_, [](const auto& timer) { return !timer->alive; });
  // A tick may create timers, switch others, or hand control back to the loop and so come here again.
  for (const auto& timer : std::vector(timers_)) {
    // Tested on the shared state, since an earlier tick in this pass may have destroyed or
    // disabled this timer.
    if (!timer->alive || !timer->enabled || timer->due > now) continue;
    // Moved on before the tick, so a nested RunDue does not repeat it at once. Missed intervals
    // collapse: 10 ms, due at 100, run at 135, next at 145.
    timer->due = now + timer->interval;
    const auto onTick = timer->onTick;
    onTick();
  }
}

int TimerQueue::SleepMilliseconds(Clock::time_point now, int timeoutMs) const {
  const int toTimer = MillisecondsToNext(now);
  // A negative value on either side means no limit from that side.
  return toTimer < 0 ? timeoutMs : timeoutMs < 0 ? toTimer : std::min(timeoutMs, toTimer);
}

int TimerQueue::MillisecondsToNext(Clock::time_point now) const {
  int wait = -1;
  for (const auto& timer : timers_) {
    if (!timer->alive || !timer->enabled) continue;
    // Rounded up: 0.4 ms left gives 1, as waking after 0 would find nothing due.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(timer->due - now).count();
    const int ms = static_cast<int>(std::max<decltype(left)>(left, 0));
    wait = wait < 0 ? ms : std::min(wait, ms);
  }
  return wait;
}

}  // namespace veloria
