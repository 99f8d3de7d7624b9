// A surface that covers one output: an overlay layer surface with the keyboard to itself where the
// compositor offers layer-shell, else a full-screen xdg toplevel (the most such a compositor
// allows). Every configure is acknowledged; frames go through shared memory.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <span>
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
  // The compositor took the surface back (its output went) or asked the window to close.
  bool ClosedByCompositor() const { return closed_; }
  // Shows the picture (in the output's pixels: the buffer scale is the output's) when a frame can go (configured, the
  // last frame shown, a buffer free); true when it went.
  bool Present(const MemoryPicture& picture);
  // The buffer to write the next frame into (width words a row), kept for it until CommitFrame;
  // none while none is free or the surface shows nothing through shared memory.
  FrameTarget FrameBuffer(int width, int height);
  // Whether CommitFrame would send the frame written now: configured, the last frame shown.
  bool CanCommit() const;
  // Sends the frame written into FrameBuffer, the rectangles given damaged; true when it went.
  bool CommitFrame(std::span<const DamageRect> damage);
  // Takes the surface off the screen for good.
  void Withdraw();
  bool Withdrawn() const { return withdrawn_; }
  wl_surface* surface() const { return surface_; }
  // The surface draws through GL from now on: no frame goes through shared memory.
  void HandOverToGl() { gl_ = true; }

 private:
  static void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t,
                             std::uint32_t);
  static void LayerClosed(void* data, zwlr_layer_surface_v1* layer);
  static void SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void ToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
  static void ToplevelClose(void* data, xdg_toplevel* toplevel);

  wl_surface* surface_;
  zwlr_layer_surface_v1* layer_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  std::unique_ptr<ShmPresenter> presenter_;
  bool configured_ = false, withdrawn_ = false, gl_ = false, closed_ = false;
};

}  // namespace veloria
