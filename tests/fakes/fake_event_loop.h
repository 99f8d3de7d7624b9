// Timers that tick only when the test says so; DoEvents and WaitForEvents count their calls and
// run what the test hangs on them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/event_loop.h"

namespace veloria::testing {

class FakeEventLoop final : public EventLoop {
 public:
  struct State {
    int intervalMs = 0;
    bool enabled = false;
    std::function<void()> onTick;
  };

  std::unique_ptr<Timer> CreateTimer(int intervalMs, std::function<void()> onTick) override {
    timers.push_back(std::make_shared<State>(State{intervalMs, false, std::move(onTick)}));
    return std::make_unique<FakeTimer>(timers.back());
  }
  void DoEvents() override {
    ++doEvents;
    if (onDoEvents) onDoEvents();
  }
  // The test decides what passes while the loop waits (a clock moved on, an event).
  void WaitForEvents(int timeoutMs) override {
    waits.push_back(timeoutMs);
    if (onWait) onWait(timeoutMs);
  }

  // One tick of every enabled timer with that interval; the number of timers that ticked. A tick
  // may make or drop timers: the ones there when it began are ticked.
  int Tick(int intervalMs) {
    int ticked = 0;
    const std::vector<std::shared_ptr<State>> ticking = timers;
    for (const auto& timer : ticking)
      if (timer->enabled && timer->intervalMs == intervalMs) {
        timer->onTick();
        ++ticked;
      }
    return ticked;
  }

  std::vector<std::shared_ptr<State>> timers;
  int doEvents = 0;
  std::function<void()> onDoEvents;
  std::vector<int> waits;
  std::function<void(int timeoutMs)> onWait;

 private:
  class FakeTimer final : public Timer {
   public:
    explicit FakeTimer(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~FakeTimer() override { state_->enabled = false; }
    void SetEnabled(bool enabled) override { state_->enabled = enabled; }
    bool Enabled() const override { return state_->enabled; }

   private:
    std::shared_ptr<State> state_;
  };
};

}  // namespace veloria::testing
