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

  std::unique_ptr<Timer> CreateTimer(int intervalMs, std::function<void()> onTick);
  // Runs every switched-on timer whose interval has run out by now, once each.
  void RunDue(Clock::time_point now);
  // Milliseconds until the next switched-on timer is due (0 when one is due); -1 when none is on.
  int MillisecondsToNext(Clock::time_point now) const;

 private:
  struct State;
  class QueueTimer;
  std::vector<std::shared_ptr<State>> timers_;
};

}  // namespace veloria
