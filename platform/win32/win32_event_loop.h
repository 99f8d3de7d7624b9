// The event loop of Veloria.scr: the thread's window messages, and the program's timers (a queue
// of our own, so that a 1 ms timer ticks at the next pass of the loop and no WM_TIMER is needed).
#pragma once

#include <memory>

#include "platform/event_loop.h"
#include "core/timer_queue.h"

namespace veloria {

class Win32EventLoop final : public EventLoop {
 public:
  std::unique_ptr<Timer> CreateTimer(int intervalMs, std::function<void()> onTick) override;
  // Dispatches every pending message of the thread (PeekMessage), then the due timer ticks.
  void DoEvents() override;
  void WaitForEvents(int timeoutMs) override;

  // Waits for messages and due timers and handles them until WM_QUIT arrives.
  void Run();
  bool QuitReceived() const { return quit_; }

 private:
  // Sleeps until a message arrives or a timer is due, at most timeoutMs (-1: no limit).
  void Sleep(int timeoutMs);

  TimerQueue timers_;
  bool quit_ = false;
};

}  // namespace veloria
