#include "platform/wayland/output_surface.h"

#include "platform/wayland/memory_picture.h"
#include "platform/wayland/wayland_connection.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace veloria {
namespace {

constexpr char kNamespace[] = "veloria";  // what the compositor's rules may name the layer by

// Events of versions newer than the one bound; never sent.
void Bounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void Capabilities(void*, xdg_toplevel*, wl_array*) {}

}  // namespace

OutputSurface::OutputSurface(WaylandConnection& connection, WaylandOutput& output, const std::string& title)
    : surface_(wl_compositor_create_surface(connection.compositor())),
      presenter_(std::make_unique<ShmPresenter>(connection.shm(), surface_)) {
  if (zwlr_layer_shell_v1* shell = connection.layerShell()) {
    static const zwlr_layer_surface_v1_listener listener = {LayerConfigure, LayerClosed};
    layer_ = zwlr_layer_shell_v1_get_layer_surface(shell, surface_, output.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                                                   kNamespace);
    zwlr_layer_surface_v1_add_listener(layer_, &listener, this);
    // Anchored to all four edges with no size of its own: the compositor gives the output's size.
    zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(layer_, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);  // over panels too, not beside them
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  } else if (xdg_wm_base* base = connection.wmBase()) {
    static const xdg_surface_listener surfaceListener = {SurfaceConfigure};
    static const xdg_toplevel_listener toplevelListener = {ToplevelConfigure, ToplevelClose, Bounds, Capabilities};
    xdgSurface_ = xdg_wm_base_get_xdg_surface(base, surface_);
    xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
    xdg_toplevel_set_title(toplevel_, title.c_str());
    xdg_toplevel_set_app_id(toplevel_, kNamespace);
    xdg_toplevel_set_fullscreen(toplevel_, output.output);
  }
  // Frames in the output's own pixels: on a scaled output the compositor does not stretch them.
  wl_surface_set_buffer_scale(surface_, output.scale);
  // Opaque all over (beyond any output's size): the compositor need draw nothing under it.
  constexpr std::int32_t kBeyondAnyOutput = 1 << 16;
  wl_region* opaque = wl_compositor_create_region(connection.compositor());
  wl_region_add(opaque, 0, 0, kBeyondAnyOutput, kBeyondAnyOutput);
  wl_surface_set_opaque_region(surface_, opaque);
  wl_region_destroy(opaque);
  wl_surface_commit(surface_);  // the first commit, without a buffer, asks for the configure
}

OutputSurface::~OutputSurface() {
  presenter_.reset();
  if (layer_) zwlr_layer_surface_v1_destroy(layer_);
  if (toplevel_) xdg_toplevel_destroy(toplevel_);
  if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
  wl_surface_destroy(surface_);
}

bool OutputSurface::Present(const MemoryPicture& picture) { return CanCommit() && presenter_->Present(picture); }

FrameTarget OutputSurface::FrameBuffer(int width, int height) {
  return withdrawn_ || gl_ ? FrameTarget{} : presenter_->Draw(width, height);
}

bool OutputSurface::CanCommit() const { return configured_ && !withdrawn_ && !gl_ && presenter_->Ready(); }

bool OutputSurface::CommitFrame(std::span<const DamageRect> damage) {
  return CanCommit() && presenter_->Commit(damage);
}

void OutputSurface::Withdraw() {
  if (withdrawn_) return;
  withdrawn_ = true;
  wl_surface_attach(surface_, nullptr, 0, 0);
  wl_surface_commit(surface_);
}

void OutputSurface::LayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t,
                                   std::uint32_t) {
  // The size is the output's, anchored as the surface is: its frames are the output's size.
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  static_cast<OutputSurface*>(data)->configured_ = true;
}

void OutputSurface::LayerClosed(void* data, zwlr_layer_surface_v1*) {
  // The output went away or the compositor took the surface back: nothing more is drawn on it.
  auto* self = static_cast<OutputSurface*>(data);
  self->withdrawn_ = true;
  self->closed_ = true;
}

void OutputSurface::SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  static_cast<OutputSurface*>(data)->configured_ = true;
}

void OutputSurface::ToplevelClose(void* data, xdg_toplevel*) { static_cast<OutputSurface*>(data)->closed_ = true; }

}  // namespace veloria
