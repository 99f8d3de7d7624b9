// The event loop on GTK: timers are GLib timeouts on the default main context.
#pragma once

#include "platform/event_loop.h"

namespace veloria {

class GtkEventLoop final : public EventLoop {
 public:
  std::unique_ptr<Timer> CreateTimer(int intervalMs, std::function<void()> onTick) override;
  void DoEvents() override;
  void WaitForEvents(int timeoutMs) override;
};

}  // namespace veloria
