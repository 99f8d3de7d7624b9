#include "platform/null/null_event_loop.h"

#include <chrono>

namespace veloria {

NullEventLoop::NullEventLoop(NullClock& clock) : clock_(clock), timers_([this] { return Now(); }) {}

TimerQueue::Clock::time_point NullEventLoop::Now() const {
  return TimerQueue::Clock::time_point(std::chrono::milliseconds(clock_.ticks));
}

std::unique_ptr<Timer> NullEventLoop::CreateTimer(int intervalMs, std::function<void()> onTick) {
  return timers_.CreateTimer(intervalMs, std::move(onTick));
}

bool NullEventLoop::DeliverReadyEvent() {
  if (posted_.empty() || !posted_.front().ready()) return false;
  // Taken off first: the event may post more, or hand control to the loop again.
  const std::function<void()> event = std::move(posted_.front().event);
  posted_.pop_front();
  event();
  return true;
}

void NullEventLoop::DoEvents() {
  DeliverReadyEvent();
  timers_.RunDue(Now());
}

void NullEventLoop::WaitForEvents(int timeoutMs) {
  const bool eventReady = !posted_.empty() && posted_.front().ready();
  int wait = eventReady ? 0 : timers_.SleepMilliseconds(Now(), timeoutMs);
  // Nothing will ever come: a real loop would sleep for good; this one lets its caller go on.
  if (wait < 0) wait = 0;
  clock_.ticks += static_cast<std::uint32_t>(wait);
  DoEvents();
}

void NullEventLoop::Post(std::function<void()> event, std::function<bool()> ready) {
  posted_.push_back({std::move(event), std::move(ready)});
}

bool NullEventLoop::RunUntil(const std::function<bool()>& done, std::uint32_t limitMs) {
  const std::uint32_t start = clock_.ticks;
  while (!done()) {
    const bool timerOn = timers_.MillisecondsToNext(Now()) >= 0;
    if ((posted_.empty() && !timerOn) || clock_.ticks - start >= limitMs) return false;
    // A posted event that is not ready yet waits for the time to pass: a millisecond at a time
    // when no timer is on.
    WaitForEvents(timerOn ? static_cast<int>(limitMs - (clock_.ticks - start)) : 1);
  }
  return true;
}

}  // namespace veloria
