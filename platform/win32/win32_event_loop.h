// The event loop of Veloria.scr: the thread's window messages, and the program's timers (a queue
// of our own, so that a 1 ms timer ticks at the next pass of the loop and no WM_TIMER is needed).
#pragma once

#include <windows.h>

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

  // The window whose keys the dialog manager sees first (Tab and Shift+Tab move the focus among
  // its controls); null for none.
  void SetDialogWindow(HWND dialog) { dialog_ = dialog; }

  // While one lives, the due timers also tick from other message loops of the thread (the file
  // dialog's, a window's move loop), through a thread timer of the system.
  class TicksInOtherLoops {
   public:
    explicit TicksInOtherLoops(Win32EventLoop& loop);
    ~TicksInOtherLoops();
    TicksInOtherLoops(const TicksInOtherLoops&) = delete;
    TicksInOtherLoops& operator=(const TicksInOtherLoops&) = delete;

   private:
    static void CALLBACK OnSystemTimer(HWND, UINT, UINT_PTR, DWORD);
    UINT_PTR id_;
  };

 private:
  // Sleeps until a message arrives or a timer is due, at most timeoutMs (-1: no limit).
  void Sleep(int timeoutMs);

  TimerQueue timers_;
  bool quit_ = false;
  HWND dialog_ = nullptr;
};

}  // namespace veloria
