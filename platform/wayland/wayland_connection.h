// The connection to the Wayland compositor named by $WAYLAND_DISPLAY and the globals the
// screensaver uses: the compositor, shared memory, the seat, layer-shell or xdg-shell, screencopy,
// and the outputs, named and sized, including those that appear while the program runs.
#pragma once

#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zwlr_screencopy_manager_v1;

namespace veloria {

class WaylandSeat;

struct WaylandOutput {
  std::uint32_t globalName = 0;
  wl_output* output = nullptr;
  std::string name;           // "HEADLESS-1", "DP-2": empty until the compositor names it
  int width = 0, height = 0;  // the current mode in pixels
  int refreshMilliHz = 0;     // of the current mode; 0 when unknown
  int scale = 1;
  bool described = false;  // the first "done" has come: the values above are whole
};

class WaylandConnection {
 public:
  // Connects where $WAYLAND_DISPLAY names a compositor and reads the globals and the outputs'
  // descriptions; display() is null where none answers.
  WaylandConnection();
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
  xdg_wm_base* wmBase() const { return wmBase_; }
  zwlr_screencopy_manager_v1* screencopy() const { return screencopy_; }
  WaylandSeat* seat() const { return seat_.get(); }

  // The compositor offers what a full-screen window needs: surfaces, shared memory, a shell
  // (layer-shell or xdg-shell) and an output.
  bool CanShowScreensaver() const;
  // How long the compositor may take to answer at the start.
  static constexpr std::chrono::seconds kAnswersWithin{5};
  // The described outputs in the compositor's order.
  std::vector<WaylandOutput*> Outputs() const;
  // Runs for every output described after the start (a monitor plugged in).
  void OnOutputAdded(std::function<void(WaylandOutput&)> handler) { onOutputAdded_ = std::move(handler); }

  // Sends what is asked, then reads and dispatches events until done() or the time is up. False
  // when the time ran out or the connection broke.
  bool DispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // Waits until the compositor has handled every request sent so far, at most for the time; false
  // when it did not answer in time (a hung compositor holds nothing up for long).
  bool Roundtrip(std::chrono::milliseconds timeout);
  // Reads what has come, waiting at most timeoutMs (-1: no limit; 0: not at all) for the display or
  // for the other descriptor (-1: none) to become readable, and dispatches it.
  void ReadAndDispatch(int timeoutMs, int otherDescriptor = -1);
  // The compositor closed the connection or raised a protocol error.
  bool Lost() const { return !display_ || wl_display_get_error(display_) != 0; }

 private:
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
  void AddOutput(std::uint32_t name, std::uint32_t version);

 public:
  // An output and the connection it tells of its "done" (the listener's data).
  struct OutputEntry {
    WaylandOutput output;
    WaylandConnection* connection;
  };
  void OutputDescribed(WaylandOutput& output);

 private:
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  xdg_wm_base* wmBase_ = nullptr;
  zwlr_screencopy_manager_v1* screencopy_ = nullptr;
  std::unique_ptr<WaylandSeat> seat_;
  std::vector<std::unique_ptr<OutputEntry>> outputs_;
  std::function<void(WaylandOutput&)> onOutputAdded_;
  bool started_ = false;   // the first outputs have been described
  bool answered_ = false;  // the compositor answered the first round trips in time
};

}  // namespace veloria
