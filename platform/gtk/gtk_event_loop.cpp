#include "platform/gtk/gtk_event_loop.h"

#include <gtk/gtk.h>

namespace veloria {
namespace {

class GLibTimer final : public Timer {
 public:
  GLibTimer(int intervalMs, std::function<void()> onTick) : intervalMs_(intervalMs), onTick_(std::move(onTick)) {}
  ~GLibTimer() override { SetEnabled(false); }

  void SetEnabled(bool enabled) override {
    if (source_ != 0) g_source_remove(source_);
    source_ = 0;
    if (enabled) source_ = g_timeout_add(static_cast<guint>(intervalMs_), &GLibTimer::Tick, this);
  }
  bool Enabled() const override { return source_ != 0; }

 private:
  static gboolean Tick(gpointer self) {
    // The handler may switch this timer off or on again; the source stays ours only if it did not.
    auto* timer = static_cast<GLibTimer*>(self);
    const guint running = timer->source_;
    timer->onTick_();
    return running == timer->source_ ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
  }

  int intervalMs_;
  std::function<void()> onTick_;
  guint source_ = 0;
};

}  // namespace

std::unique_ptr<Timer> GtkEventLoop::CreateTimer(int intervalMs, std::function<void()> onTick) {
  return std::make_unique<GLibTimer>(intervalMs, std::move(onTick));
}

void GtkEventLoop::DoEvents() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void GtkEventLoop::WaitForEvents(int timeoutMs) {
  // A timeout of our own ends the wait when nothing else does.
  bool timedOut = false;
  const guint wake = g_timeout_add(
      static_cast<guint>(timeoutMs < 0 ? 0 : timeoutMs),
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timedOut);
  gtk_main_iteration_do(TRUE);
  if (!timedOut) g_source_remove(wake);
  DoEvents();
}

}  // namespace veloria
