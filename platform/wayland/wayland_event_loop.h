// The event loop of the screensaver on Wayland: the compositor's events, timers that tick only
// while control is handed to the loop, and SIGTERM/SIGINT acted on from the loop. After each pass
// the windows hand what they have drawn to the compositor.
#pragma once

#include <functional>
#include <memory>

#include "core/timer_queue.h"
#include "platform/event_loop.h"
#include "platform/posix/termination_signals.h"

namespace veloria {

class WaylandConnection;

class WaylandEventLoop final : public EventLoop {
 public:
  explicit WaylandEventLoop(WaylandConnection& connection);
  ~WaylandEventLoop() override;

  std::unique_ptr<Timer> CreateTimer(int intervalMs, std::function<void()> onTick) override;
  void DoEvents() override;
  void WaitForEvents(int timeoutMs) override;

  // Waits for events, due timers and signals and handles them until the program ends.
  [[noreturn]] void Run();

  // What runs at the end of every pass (the windows' presentation).
  void AfterEachPass(std::function<void()> handler) { afterEachPass_ = std::move(handler); }
  // What a termination signal does.
  void OnTerminationRequest(std::function<void()> handler) { onTermination_ = std::move(handler); }
  // What happens once the compositor has gone.
  void OnLost(std::function<void()> handler) { onLost_ = std::move(handler); }

 private:
  // Sleeps until an event, a due timer or a signal, at most timeoutMs (-1: no limit).
  void Sleep(int timeoutMs);

  WaylandConnection& connection_;
  TerminationSignals signals_;
  TimerQueue timers_;
  std::function<void()> afterEachPass_, onTermination_, onLost_;
};

}  // namespace veloria
