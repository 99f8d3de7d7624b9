#include "platform/x11/x11_event_loop.h"

#include <poll.h>

#include <algorithm>

namespace veloria {

struct X11EventLoop::TimerState {
  std::chrono::milliseconds interval;
  std::function<void()> onTick;
  bool enabled = false;
  bool alive = true;
  Clock::time_point due;
};

class X11EventLoop::LoopTimer final : public Timer {
 public:
  explicit LoopTimer(std::shared_ptr<TimerState> state) : state_(std::move(state)) {}
  ~LoopTimer() override { state_->alive = false; }
  void SetEnabled(bool enabled) override {
    if (enabled && !state_->enabled) state_->due = Clock::now() + state_->interval;
    state_->enabled = enabled;
  }
  bool Enabled() const override { return state_->enabled; }

 private:
  std::shared_ptr<TimerState> state_;
};

X11EventLoop::X11EventLoop(XConnection& x) : x_(x) {}

X11EventLoop::~X11EventLoop() = default;

std::unique_ptr<Timer> X11EventLoop::CreateTimer(int intervalMs, std::function<void()> onTick) {
  auto state = std::make_shared<TimerState>();
  state->interval = std::chrono::milliseconds(std::max(intervalMs, 1));
  state->onTick = std::move(onTick);
  timers_.push_back(state);
  return std::make_unique<LoopTimer>(std::move(state));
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
  RunDueTimers();
  // Waiting for the server here keeps the drawing in step with the frames handed over: each one
  // is on the screen before the next is made, and requests never pile up unseen.
  if (Display* display = x_.display()) XSync(display, False);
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

void X11EventLoop::RunDueTimers() {
  std::erase_if(timers_, [](const auto& timer) { return !timer->alive; });
  const auto now = Clock::now();
  for (const auto& timer : std::vector(timers_)) {  // a tick may create timers or hand control back here
    if (!timer->alive || !timer->enabled || timer->due > now) continue;
    timer->due = now + timer->interval;
    const auto onTick = timer->onTick;
    onTick();
  }
}

int X11EventLoop::MillisecondsToNextTimer() const {
  int wait = -1;
  const auto now = Clock::now();
  for (const auto& timer : timers_) {
    if (!timer->alive || !timer->enabled) continue;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(timer->due - now).count();
    const int ms = static_cast<int>(std::max<decltype(left)>(left, 0));
    wait = wait < 0 ? ms : std::min(wait, ms);
  }
  return wait;
}

void X11EventLoop::Run() {
  while (!quit_) {
    DoEvents();
    if (quit_) break;
    Display* display = x_.display();
    if (display && XEventsQueued(display, QueuedAfterFlush) > 0) continue;
    pollfd waitFor[2] = {{signals_.WakeDescriptor(), POLLIN, 0}, {display ? ConnectionNumber(display) : -1, POLLIN, 0}};
    poll(waitFor, 2, MillisecondsToNextTimer());
  }
}

}  // namespace veloria
