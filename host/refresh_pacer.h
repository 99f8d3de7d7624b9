// Frames at the display's pace: one per refresh, with control handed to the event loop between
// them, so that every frame drawn reaches the screen.
#pragma once

#include <cstdint>

namespace veloria {

class Clock;
class EventLoop;

class RefreshPacer {
 public:
  static constexpr int kDefaultRefreshHz = 60;  // when the display reports no rate

  // The refreshes count from now; refreshHz 0 or less takes the default.
  RefreshPacer(Clock& clock, EventLoop& loop, int refreshHz);

  // Waits, handing control to the loop, until the next refresh after the one waited for last.
  // A frame that took longer than a refresh starts the count anew instead of hurrying the next.
  void WaitForNextRefresh();

  double PeriodMs() const { return periodMs_; }

 private:
  Clock& clock_;
  EventLoop& loop_;
  double periodMs_;
  std::uint32_t start_;
  std::int64_t refreshes_ = 0;
};

}  // namespace veloria
