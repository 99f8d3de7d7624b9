/*
 * Connects to the compositor, binds the globals in use and runs the event reading that the waits
 * rest on. The constructor listens to the registry, and Global binds what is announced; each
 * output's listener then fills its entry, which Outputs lists once OutputDescribed has marked it.
 * Events are read in ReadAndDispatch alone: DispatchUntil repeats it until a condition holds, and
 * Roundtrip waits that way for a sync callback. Handlers therefore run inside these calls, on the
 * caller's stack.
 */
#include "platform/wayland/wayland_connection.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/wayland/wayland_seat.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace veloria {
namespace {

// The newest version of each interface that this code knows; lower ones are taken as offered.
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kOutputVersion = 4;  // 4 brings the output's name
constexpr std::uint32_t kLayerShellVersion = 4;
constexpr std::uint32_t kScreencopyVersion = 3;

template <typename Proxy>
Proxy* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t offered,
            std::uint32_t known) {
  // Binding above the offered version is a protocol error, and binding above the known one could
  // bring events the listeners have no slot for. Offered 6 and known 4 gives 4; offered 3 gives 3.
  return static_cast<Proxy*>(wl_registry_bind(registry, name, interface, std::min(offered, known)));
}

// A compositor may take a client that leaves pings unanswered for hung.
void Pong(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {Pong};

WaylandOutput& OutputOf(void* data) { return static_cast<WaylandConnection::OutputEntry*>(data)->output; }

void OutputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    const char*, const char*, std::int32_t) {}
void OutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
                std::int32_t refresh) {
  // An output may announce several modes; only the current one counts.
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  WaylandOutput& output = OutputOf(data);
  output.width = width;
  output.height = height;
  output.refreshMilliHz = refresh;
}
void OutputScale(void* data, wl_output*, std::int32_t factor) { OutputOf(data).scale = std::max(factor, 1); }
// The assignment copies the text, which libwayland keeps only for the length of the event.
void OutputName(void* data, wl_output*, const char* name) { OutputOf(data).name = name; }
void OutputDescription(void*, wl_output*, const char*) {}
// The output's "done" goes through the connection, which tells of outputs added later.
void OutputDone(void* data, wl_output*) {
  auto* entry = static_cast<WaylandConnection::OutputEntry*>(data);
  entry->connection->OutputDescribed(entry->output);
}

}  // namespace

WaylandConnection::WaylandConnection() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  // An empty name counts as none.
  if (!name || !*name) return;  // libwayland would try "wayland-0" by itself
  // A relative name lies in $XDG_RUNTIME_DIR: without it there is nothing to find (and libwayland
  // would print its own complaint).
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (name[0] != '/' && (!runtime || !*runtime)) return;
  display_ = wl_display_connect(name);
  if (!display_) return;
  static const wl_registry_listener registryListener = {Global, GlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registryListener, this);
  // The globals, then the outputs' and the seat's first descriptions.
  answered_ = Roundtrip(kAnswersWithin) && Roundtrip(kAnswersWithin);
  // Set only after both round trips, so outputs described during them do not run onOutputAdded_;
  // they are found through Outputs.
  started_ = true;
}

WaylandConnection::~WaylandConnection() {
  if (!display_) return;
  // The objects are let go on our side only: the connection closes right after.
  const auto drop = [](auto* proxy) {
    if (proxy) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(proxy));
  };
  // The seat goes while the display is still connected, as its proxies belong to that connection.
  seat_.reset();
  for (const auto& entry : outputs_) drop(entry->output.output);
  drop(compositor_);
  drop(shm_);
  drop(layerShell_);
  drop(wmBase_);
  drop(screencopy_);
  drop(registry_);
  wl_display_disconnect(display_);
}

void WaylandConnection::Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                               std::uint32_t version) {
  auto* self = static_cast<WaylandConnection*>(data);
  const std::string_view which(interface);
  if (which == wl_compositor_interface.name) {
    self->compositor_ = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, kCompositorVersion);
  } else if (which == wl_shm_interface.name) {
    self->shm_ = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (which == wl_seat_interface.name && !self->seat_) {
    // Only the first seat announced is taken; further ones are passed over.
    self->seat_ = std::make_unique<WaylandSeat>(
        Bind<wl_seat>(registry, name, &wl_seat_interface, version, WaylandSeat::kVersion));
  } else if (which == zwlr_layer_shell_v1_interface.name) {
    self->layerShell_ =
        Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, kLayerShellVersion);
  } else if (which == xdg_wm_base_interface.name) {
    self->wmBase_ = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
    // Added right after the bind, before another event can be dispatched, so no ping is missed.
    xdg_wm_base_add_listener(self->wmBase_, &kWmBaseListener, nullptr);
  } else if (which == zwlr_screencopy_manager_v1_interface.name) {
    self->screencopy_ = Bind<zwlr_screencopy_manager_v1>(registry, name, &zwlr_screencopy_manager_v1_interface, version,
                                                         kScreencopyVersion);
  } else if (which == wl_output_interface.name) {
    self->AddOutput(name, version);
  }
}

void WaylandConnection::AddOutput(std::uint32_t name, std::uint32_t version) {
  static const wl_output_listener listener = {OutputGeometry, OutputMode, OutputDone,
                                              OutputScale,    OutputName, OutputDescription};
  // Each entry has its own heap allocation because the listener and the callers of Outputs keep
  // pointers into it, which have to stay valid when outputs_ grows.
  auto entry = std::make_unique<OutputEntry>(OutputEntry{{}, this});
  entry->output.globalName = name;
  entry->output.output = Bind<wl_output>(registry_, name, &wl_output_interface, version, kOutputVersion);
  wl_output_add_listener(entry->output.output, &listener, entry.get());
  outputs_.push_back(std::move(entry));
}

void WaylandConnection::GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<WaylandConnection*>(data);
  // An output that went away keeps its object (a surface may still name it) but is no longer listed.
  for (auto& entry : self->outputs_)
    if (entry->output.globalName == name) entry->output.described = false;
}

bool WaylandConnection::CanShowScreensaver() const {
  // Either shell will do. An output that was announced but not yet described does not count.
  return answered_ && !Lost() && compositor_ && shm_ && (layerShell_ || wmBase_) && !Outputs().empty();
}

std::vector<WaylandOutput*> WaylandConnection::Outputs() const {
  std::vector<WaylandOutput*> described;
  for (const auto& entry : outputs_)
    if (entry->output.described) described.push_back(&entry->output);
  return described;
}

void WaylandConnection::OutputDescribed(WaylandOutput& output) {
  // "done" comes again after each later change, such as a new mode; only the first one may report
  // the output as added.
  const bool first = !output.described;
  output.described = true;
  if (first && started_ && onOutputAdded_) onOutputAdded_(output);
}

bool WaylandConnection::DispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  // The end is fixed once, so a steady stream of events cannot stretch the wait.
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The condition is asked before anything else: if it already holds, the result is true even with
  // no time left or the connection lost.
  while (!done()) {
    if (Lost()) return false;
    // The cast drops fractions, so less than a whole millisecond left counts as time up.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    ReadAndDispatch(static_cast<int>(left.count()));
  }
  return true;
}

bool WaylandConnection::Roundtrip(std::chrono::milliseconds timeout) {
  if (Lost()) return false;
  bool done = false;
  // The callback is destroyed here when it comes and below when it does not, so exactly one of the
  // two frees it. It must not outlive the call, since its data is the local done.
  static const wl_callback_listener listener = {[](void* data, wl_callback* callback, std::uint32_t) {
    *static_cast<bool*>(data) = true;
    wl_callback_destroy(callback);
  }};
  wl_callback* callback = wl_display_sync(display_);
  wl_callback_add_listener(callback, &listener, &done);
  if (DispatchUntil([&] { return done; }, timeout)) return true;
  // Not answered: an answer that comes later is dropped with the callback.
  if (!done) wl_callback_destroy(callback);
  return false;
}

// wl_display_prepare_read fails while events are still queued, so those are dispatched first. Once
// it succeeds, exactly one of wl_display_read_events and wl_display_cancel_read has to follow.
void WaylandConnection::ReadAndDispatch(int timeoutMs, int otherDescriptor) {
  if (Lost()) return;
  while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
  // Requests still in the buffer have to go out before the sleep, or poll would wait for answers
  // to questions never sent.
  wl_display_flush(display_);
  // poll ignores a negative descriptor, so the default of -1 leaves the second entry without
  // effect.
  pollfd waitFor[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {otherDescriptor, POLLIN, 0}};
  // The read is also cancelled when the time ran out, a signal interrupted poll or only the other
  // descriptor woke it.
  if (poll(waitFor, 2, timeoutMs) > 0 && (waitFor[0].revents & (POLLIN | POLLHUP | POLLERR)))
    wl_display_read_events(display_);
  else
    wl_display_cancel_read(display_);
  // Reading only puts events in the queue; their handlers run here.
  wl_display_dispatch_pending(display_);
}

}  // namespace veloria
