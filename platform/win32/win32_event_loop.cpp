#include "platform/win32/win32_event_loop.h"

#include <windows.h>

namespace veloria {

std::unique_ptr<Timer> Win32EventLoop::CreateTimer(int intervalMs, std::function<void()> onTick) {
  return timers_.CreateTimer(intervalMs, std::move(onTick));
}

void Win32EventLoop::DoEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit_ = true;
      return;  // the program is ending: no more ticks
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  timers_.RunDue(TimerQueue::Clock::now());
}

void Win32EventLoop::Run() {
  while (!quit_) {
    DoEvents();
    if (quit_) break;
    const int wait = timers_.MillisecondsToNext(TimerQueue::Clock::now());
    MsgWaitForMultipleObjectsEx(0, nullptr, wait < 0 ? INFINITE : static_cast<DWORD>(wait), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

}  // namespace veloria
