#include "platform/x11/x11_event_loop.h"

#include <poll.h>

namespace veloria {

X11EventLoop::X11EventLoop(XConnection& x) : x_(x) {}

X11EventLoop::~X11EventLoop() = default;

std::unique_ptr<Timer> X11EventLoop::CreateTimer(int intervalMs, std::function<void()> onTick) {
  return timers_.CreateTimer(intervalMs, std::move(onTick));
}

void X11EventLoop::Watch(Window window, std::function<void(const XEvent&)> handler) {
  watchers_[window] = std::move(handler);
}

void X11EventLoop::Unwatch(Window window) { watchers_.erase(window); }

void X11EventLoop::DoEvents() {
  DispatchPendingEvents();
  if (signals_.TakeRequest()) {
    if (onTermination_) {
      const auto handler = onTermination_;
      handler();
    } else {
      quit_ = true;
    }
  }
  timers_.RunDue(TimerQueue::Clock::now());
  // What was drawn goes to the server, without waiting for a round trip: frames come at the
  // display's pace, and a picture's buffer is written again only once the server has read it
  // (x11_image).
  if (Display* display = x_.display()) XFlush(display);
}

void X11EventLoop::DispatchPendingEvents() {
  Display* display = x_.display();
  if (!display) return;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    const auto watcher = watchers_.find(event.xany.window);
    if (watcher == watchers_.end()) continue;
    const auto handler = watcher->second;  // the handler may unwatch its own window
    handler(event);
  }
}

void X11EventLoop::WaitForEvents(int timeoutMs) {
  Sleep(timeoutMs < 0 ? 0 : timeoutMs);
  DoEvents();
}

void X11EventLoop::Sleep(int timeoutMs) {
  Display* display = x_.display();
  if (display && XEventsQueued(display, QueuedAfterFlush) > 0) return;
  const int wait = timers_.SleepMilliseconds(TimerQueue::Clock::now(), timeoutMs);
  pollfd waitFor[2] = {{signals_.WakeDescriptor(), POLLIN, 0}, {display ? ConnectionNumber(display) : -1, POLLIN, 0}};
  poll(waitFor, 2, wait);
}

void X11EventLoop::Run() {
  while (!quit_) {
    DoEvents();
    if (quit_) break;
    Sleep(-1);
  }
}

}  // namespace veloria
