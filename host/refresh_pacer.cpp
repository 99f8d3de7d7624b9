/*
 * Paces frames by counting refreshes from a start tick and waiting in the event loop until the
 * next one is due.
 */
#include "host/refresh_pacer.h"

#include <cmath>

#include "platform/clock.h"
#include "platform/event_loop.h"

namespace veloria {

RefreshPacer::RefreshPacer(Clock& clock, EventLoop& loop, int refreshHz)
    : clock_(clock),
      loop_(loop),
      periodMs_(1000.0 / (refreshHz > 0 ? refreshHz : kDefaultRefreshHz)),
      start_(clock.TickCount()) {}

void RefreshPacer::WaitForNextRefresh() {
  // Multiplying the count keeps fractions from adding up: at 60 Hz the third refresh is due at 50
  // ms.
  const double due = static_cast<double>(++refreshes_) * periodMs_;
  for (;;) {
    const std::uint32_t now = clock_.TickCount();
    // Unsigned subtraction stays right when the tick count wraps past zero.
    const double elapsed = static_cast<std::uint32_t>(now - start_);
    if (elapsed >= due + periodMs_) {  // late by a whole refresh: count from here
      start_ = now;
      refreshes_ = 0;
      return;
    }
    if (elapsed >= due) return;
    loop_.WaitForEvents(static_cast<int>(std::ceil(due - elapsed)));
  }
}

}  // namespace veloria
