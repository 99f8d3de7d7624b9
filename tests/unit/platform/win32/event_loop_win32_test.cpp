// The message loop of Veloria.scr: DoEvents dispatches what is pending and runs due timers; Run
// waits for both and returns with WM_QUIT.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/win32/win32_event_loop.h"

namespace veloria {
namespace {

TEST(Win32EventLoop, RunWaitsForTimersAndEndsWithWmQuit) {
  Win32EventLoop loop;
  int ticks = 0;
  std::unique_ptr<Timer> timer = loop.CreateTimer(1, [&] {
    if (++ticks == 3) PostQuitMessage(0);
  });
  timer->SetEnabled(true);
  loop.Run();
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(loop.QuitReceived());
}

TEST(Win32EventLoop, DoEventsDispatchesPendingMessagesOnceAndReturns) {
  Win32EventLoop loop;
  int dispatched = 0;
  std::unique_ptr<Timer> timer = loop.CreateTimer(1000, [&] { ++dispatched; });  // not due yet
  timer->SetEnabled(true);
  // A thread message of our own, seen by DoEvents as any other message is.
  PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
  loop.DoEvents();
  MSG left;
  EXPECT_FALSE(PeekMessageW(&left, nullptr, 0, 0, PM_NOREMOVE)) << "something was left pending";
  EXPECT_EQ(dispatched, 0);
  EXPECT_FALSE(loop.QuitReceived());
}

// Behind another message loop of the thread (a common dialog's), the timers tick while the guard
// lives, and only then.
TEST(Win32EventLoop, TimersTickInOtherLoopsWhileTheGuardLives) {
  Win32EventLoop loop;
  int ticks = 0;
  std::unique_ptr<Timer> timer = loop.CreateTimer(1, [&] { ++ticks; });
  timer->SetEnabled(true);
  auto otherLoop = [] {
    const DWORD end = GetTickCount() + 300;
    MSG message;
    while (GetTickCount() < end)
      if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
      else
        Sleep(1);
  };
  {
    const Win32EventLoop::TicksInOtherLoops guard(loop);
    otherLoop();
  }
  EXPECT_GE(ticks, 5);
  const int before = ticks;
  otherLoop();
  EXPECT_EQ(ticks, before);
}

}  // namespace
}  // namespace veloria
