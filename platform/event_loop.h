// The toolkit's event loop as the system's code sees it: timers that tick only while control is
// handed to the loop, and DoEvents, which processes what is pending once and returns.
// Everything runs on one thread; a backend may use threads inside, never in callbacks.
#pragma once

#include <functional>
#include <memory>

namespace veloria {

class Timer {
 public:
  virtual ~Timer() = default;
  virtual void SetEnabled(bool enabled) = 0;  // switching on starts a fresh interval
  virtual bool Enabled() const = 0;
};

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // A timer of the given interval, created switched off; onTick runs on the loop's thread.
  virtual std::unique_ptr<Timer> CreateTimer(int intervalMs, std::function<void()> onTick) = 0;
  // Processes the pending window events and due timer ticks once, then returns.
  virtual void DoEvents() = 0;
  // Sleeps until a window event, a timer tick or a signal is due, or timeoutMs have passed, then
  // processes what is pending as DoEvents does.
  virtual void WaitForEvents(int timeoutMs) = 0;
};

}  // namespace veloria
