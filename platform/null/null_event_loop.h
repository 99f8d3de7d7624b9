// The null platform's event loop: timers on the null clock's virtual time, and window events that
// a test posts. Waiting moves the clock on to the next due timer or event (or the time limit),
// never sleeps, so a whole mode runs as fast as its code does and the same way every time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "core/timer_queue.h"
#include "platform/event_loop.h"
#include "platform/null/null_clock.h"

namespace veloria {

class NullEventLoop final : public EventLoop {
 public:
  explicit NullEventLoop(NullClock& clock);

  std::unique_ptr<Timer> CreateTimer(int intervalMs, std::function<void()> onTick) override;
  void DoEvents() override;
  void WaitForEvents(int timeoutMs) override;

  // A window event (a key, a click), delivered by the first DoEvents or wait once ready() holds;
  // events are delivered in the order posted.
  void Post(
      std::function<void()> event, std::function<bool()> ready = [] { return true; });
  // Delivers events and ticks, moving the clock on, until done() holds, nothing is left to happen
  // (no event posted, no timer on) or limitMs of virtual time have passed. True when done() held.
  bool RunUntil(const std::function<bool()>& done, std::uint32_t limitMs);

 private:
  struct Posted {
    std::function<void()> event;
    std::function<bool()> ready;
  };
  TimerQueue::Clock::time_point Now() const;
  bool DeliverReadyEvent();

  NullClock& clock_;
  TimerQueue timers_;
  std::deque<Posted> posted_;
};

}  // namespace veloria
