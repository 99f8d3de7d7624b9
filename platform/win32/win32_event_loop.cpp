#include "platform/win32/win32_event_loop.h"

namespace veloria {
namespace {

// The loop whose timers the system's thread timer runs (one user-interface thread).
Win32EventLoop* tickingLoop = nullptr;
constexpr UINT kSystemTimerMs = USER_TIMER_MINIMUM;

}  // namespace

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
    if (dialog_ && IsDialogMessageW(dialog_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  timers_.RunDue(TimerQueue::Clock::now());
  // What was drawn is on the screen before control comes back, as on X11.
  GdiFlush();
}

void Win32EventLoop::WaitForEvents(int timeoutMs) {
  Sleep(timeoutMs < 0 ? 0 : timeoutMs);
  DoEvents();
}

void Win32EventLoop::Sleep(int timeoutMs) {
  const int wait = timers_.SleepMilliseconds(TimerQueue::Clock::now(), timeoutMs);
  MsgWaitForMultipleObjectsEx(0, nullptr, wait < 0 ? INFINITE : static_cast<DWORD>(wait), QS_ALLINPUT,
                              MWMO_INPUTAVAILABLE);
}

Win32EventLoop::TicksInOtherLoops::TicksInOtherLoops(Win32EventLoop& loop)
    : id_(SetTimer(nullptr, 0, kSystemTimerMs, &OnSystemTimer)) {
  tickingLoop = &loop;
}

Win32EventLoop::TicksInOtherLoops::~TicksInOtherLoops() {
  if (id_) KillTimer(nullptr, id_);
  tickingLoop = nullptr;
}

void CALLBACK Win32EventLoop::TicksInOtherLoops::OnSystemTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (tickingLoop) tickingLoop->timers_.RunDue(TimerQueue::Clock::now());
}

void Win32EventLoop::Run() {
  while (!quit_) {
    DoEvents();
    if (quit_) break;
    Sleep(-1);
  }
}

}  // namespace veloria
