// The program's timers as one list that the message loop drives: a timer ticks only while control
// is handed to the loop, never in the middle of other code, and a switched-off timer never ticks.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/event_loop.h"

namespace veloria {

class TimerQueue {
 public:
  using Clock = std::chrono::steady_clock;

  // The time at which a switched-on timer starts its interval: the steady clock's now, or a
  // virtual time that a headless loop moves on.
  explicit TimerQueue(std::function<Clock::time_point()> now = Clock::now)
      : now_(std::make_shared<const std::function<Clock::time_point()>>(std::move(now))) {}

  std::unique_ptr<Timer> CreateTimer(int intervalMs, std::function<void()> onTick);
  // Runs every switched-on timer whose interval has run out by now, once each.
  void RunDue(Clock::time_point now);
  // Milliseconds until the next switched-on timer is due (0 when one is due); -1 when none is on.
  int MillisecondsToNext(Clock::time_point now) const;
  // How long a loop may sleep: up to timeoutMs (-1: no limit), never past the next due timer; -1
  // when neither bounds it.
  int SleepMilliseconds(Clock::time_point now, int timeoutMs) const;

 private:
  struct State;
  class QueueTimer;
  std::shared_ptr<const std::function<Clock::time_point()>> now_;  // shared with the timers
  std::vector<std::shared_ptr<State>> timers_;
};

}  // namespace veloria
