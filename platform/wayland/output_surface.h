// A surface that covers one output: an overlay layer surface with the keyboard to itself where the
// compositor offers layer-shell, else a full-screen xdg toplevel (the most such a compositor
// allows). Every configure is acknowledged; frames go through shared memory.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/wayland/shm_presenter.h"

struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;

namespace veloria {

class MemoryPicture;
class WaylandConnection;
struct WaylandOutput;

class OutputSurface {
 public:
  // Asks for the role at once; the surface shows nothing until the first frame after its first
  // configure.
  OutputSurface(WaylandConnection& connection, WaylandOutput& output, const std::string& title);
  ~OutputSurface();
  OutputSurface(const OutputSurface&) = delete;
  OutputSurface& operator=(const OutputSurface&) = delete;

  // The first configure has come: frames may go.
  bool Configured() const { return configured_; }
  // The size the compositor gave; 0 where it leaves it to the client.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Shows the picture when a frame can go (configured, the last frame shown, a buffer free);
  // true when it went.
  bool Present(const MemoryPicture& picture);
  // Takes the surface off the screen for good.
  void Withdraw();
  bool Withdrawn() const { return withdrawn_; }
  wl_surface* surface() const { return surface_; }
  // The surface draws through GL from now on: no frame goes through shared memory.
  void HandOverToGl() { gl_ = true; }

 private:
  static void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                             std::uint32_t height);
  static void LayerClosed(void* data, zwlr_layer_surface_v1* layer);
  static void SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void ToplevelConfigure(void* data, xdg_toplevel* toplevel, std::int32_t width, std::int32_t height,
                                wl_array* states);
  static void ToplevelClose(void* data, xdg_toplevel* toplevel);

  wl_surface* surface_;
  zwlr_layer_surface_v1* layer_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  std::unique_ptr<ShmPresenter> presenter_;
  int width_ = 0, height_ = 0;
  bool configured_ = false, withdrawn_ = false, gl_ = false;
};

}  // namespace veloria
