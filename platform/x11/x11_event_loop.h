// The event loop of the Linux program: X events routed to the windows that watch them, timers
// that tick only while control is handed to the loop, and SIGTERM/SIGINT acted on from the loop.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <map>
#include <memory>

#include "core/timer_queue.h"
#include "platform/event_loop.h"
#include "platform/posix/termination_signals.h"
#include "platform/x11/x_connection.h"

namespace veloria {

class X11EventLoop final : public EventLoop {
 public:
  explicit X11EventLoop(XConnection& x);
  ~X11EventLoop() override;

  std::unique_ptr<Timer> CreateTimer(int intervalMs, std::function<void()> onTick) override;
  void DoEvents() override;
  void WaitForEvents(int timeoutMs) override;

  // Waits for events, due timers and signals and handles them until Quit.
  void Run();
  void Quit() { quit_ = true; }

  // The events of one window go to the handler until Unwatch.
  void Watch(Window window, std::function<void(const XEvent&)> handler);
  void Unwatch(Window window);

  // What a termination signal does; without a handler it quits the loop.
  void OnTerminationRequest(std::function<void()> handler) { onTermination_ = std::move(handler); }

 private:
  void DispatchPendingEvents();
  // Sleeps until an X event, a due timer or a signal, at most timeoutMs (-1: no limit).
  void Sleep(int timeoutMs);

  XConnection& x_;
  TerminationSignals signals_;
  std::map<Window, std::function<void(const XEvent&)>> watchers_;
  TimerQueue timers_;
  std::function<void()> onTermination_;
  bool quit_ = false;
};

}  // namespace veloria
