/*
 * Runs the program in passes. DoEvents takes in compositor events without waiting, then handles a
 * lost connection, a termination request, due timers and the after-pass handler, and flushes what
 * they asked for. Run and WaitForEvents add the sleeping between passes.
 */
#include "platform/wayland/wayland_event_loop.h"

#include <wayland-client.h>

#include "platform/wayland/wayland_connection.h"

namespace veloria {

WaylandEventLoop::WaylandEventLoop(WaylandConnection& connection) : connection_(connection) {}

WaylandEventLoop::~WaylandEventLoop() = default;

std::unique_ptr<Timer> WaylandEventLoop::CreateTimer(int intervalMs, std::function<void()> onTick) {
  return timers_.CreateTimer(intervalMs, std::move(onTick));
}

void WaylandEventLoop::DoEvents() {
  connection_.ReadAndDispatch(0);
  if (connection_.Lost() && onLost_) {
    // The copy keeps the callable alive even if it replaces onLost_ while running.
    const auto handler = onLost_;
    handler();
  }
  if (signals_.TakeRequest() && onTermination_) {
    const auto handler = onTermination_;
    handler();
  }
  timers_.RunDue(TimerQueue::Clock::now());
  if (afterEachPass_) afterEachPass_();
  if (!connection_.Lost()) wl_display_flush(connection_.display());
}

void WaylandEventLoop::WaitForEvents(int timeoutMs) {
  // A negative time becomes 0 here, because Sleep takes -1 as no limit.
  Sleep(timeoutMs < 0 ? 0 : timeoutMs);
  DoEvents();
}

void WaylandEventLoop::Sleep(int timeoutMs) {
  const int wait = timers_.SleepMilliseconds(TimerQueue::Clock::now(), timeoutMs);
  connection_.ReadAndDispatch(wait, signals_.WakeDescriptor());
}

[[noreturn]] void WaylandEventLoop::Run() {
  for (;;) {
    DoEvents();
    Sleep(-1);
  }
}

}  // namespace veloria
