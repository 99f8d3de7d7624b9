/*
 * Builds the scene's drawing root for an X window and answers, for X and Wayland alike, whether GL
 * should draw. Both answers come from DrawsWithGlAsked and differ only in the display name and the
 * option given to the probe. SceneDirectX tries GL first, and a GL step that yields nothing falls
 * through to the software device.
 */
#include "platform/linux/scene_devices.h"

#include <chrono>
#include <cstdlib>

#include "assets/embedded_assets.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/glx_surface.h"
#include "platform/linux/gl_preparation.h"
#include "platform/linux/gl_renderer_probe.h"
#include "platform/linux/scene_device_choice.h"
#include "platform/soft/soft_device.h"
#include "platform/x11/refresh_rate.h"
#include "platform/x11/x11_surface.h"

namespace veloria {

Image GlowSprite() { return DecodeBmp(EmbeddedAsset("glow-sprite.bmp")).value_or(Image(64, 64)); }

namespace {

bool DrawsWithGlAsked(const std::string& displayName, const char* probeOption) {
  // Long enough for a driver's first load on a slow machine; the scene waits for it at most.
  constexpr std::chrono::seconds kHelperAnswersWithin{5};
  // The probe is passed as a callback, so a VELORIA_DEVICE that decides by itself costs no wait.
  return ChooseSceneDevice(std::getenv("VELORIA_DEVICE"), [&] {
           return ProbeGlRenderer(displayName, kHelperAnswersWithin, probeOption);
         }) == SceneDevice::Gl;
}

}  // namespace

bool DrawsWithGl(const std::string& displayName) { return DrawsWithGlAsked(displayName, kReportGlRendererOption); }

bool DrawsWithGlOnWayland(const std::string& waylandDisplay) {
  return DrawsWithGlAsked(waylandDisplay, kReportWaylandGlRendererOption);
}

std::shared_ptr<d3d::DirectX8> SceneDirectX(Display* display, GlPreparation* prepared, Form& window) {
  const auto handle = static_cast<Window>(window.Handle());
  // With a preparation at hand DrawsWithGl is not asked here: if TakeFor gives nothing, the
  // software device follows directly.
  if (prepared) {
    if (auto root = prepared->TakeFor(handle)) return root;
  } else if (display && DrawsWithGl(DisplayString(display))) {
    if (std::shared_ptr<gl::GlSurface> surface = gl::CreateGlxSurface(display, handle))
      if (auto root = gl::CreateGlDirectX8(std::move(surface))) return root;
  }
  if (!display) return nullptr;
  // The form's canvas follows the window's size; the frames go to the window itself.
  const Surface& canvas = window.Canvas();
  auto screen = std::make_shared<X11Surface>(display, handle, canvas.Width(), canvas.Height());
  // The callback shares ownership of the X11Surface but holds the canvas by reference, so the form
  // must outlive the last frame. The canvas size is read again for each frame, so a resize reaches
  // the next one.
  return soft::CreateSoftDirectX8(
      [screen, &canvas](const Image& frame) { screen->PutImage(frame, canvas.Width(), canvas.Height()); }, 0,
      CurrentRefreshRate(display));
}

}  // namespace veloria
