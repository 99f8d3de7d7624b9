#include "platform/linux/scene_devices.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "assets/embedded_assets.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/glx_surface.h"
#include "platform/linux/gl_preparation.h"
#include "platform/linux/gl_renderer_probe.h"
#include "platform/soft/soft_device.h"
#include "platform/x11/x11_surface.h"

namespace veloria {

Image GlowSprite() { return DecodeBmp(EmbeddedAsset("glow-sprite.bmp")).value_or(Image(64, 64)); }

bool DrawsWithGl(const std::string& displayName) {
  const char* device = std::getenv("VELORIA_DEVICE");
  if (device && std::string_view(device) == "gl") return true;
  if (device && std::string_view(device) == "software") return false;
  // Long enough for a driver's first load on a slow machine; the scene waits for it at most.
  constexpr std::chrono::seconds kHelperAnswersWithin{5};
  const std::optional<std::string> renderer = ProbeGlRenderer(displayName, kHelperAnswersWithin);
  return renderer && !renderer->empty() && !gl::IsSoftwareRenderer(*renderer);
}

std::shared_ptr<d3d::DirectX8> SceneDirectX(Display* display, GlPreparation* prepared, Form& window) {
  const auto handle = static_cast<Window>(window.Handle());
  if (prepared) {
    if (auto root = prepared->TakeFor(handle)) return root;
  } else if (display && DrawsWithGl(DisplayString(display))) {
    if (std::shared_ptr<gl::GlSurface> surface = gl::CreateGlxSurface(display, handle))
      if (auto root = gl::CreateGlDirectX8(std::move(surface))) return root;
  }
  auto* canvas = dynamic_cast<X11Surface*>(&window.Canvas());
  if (!canvas) return nullptr;
  return soft::CreateSoftDirectX8(
      [canvas](const Image& frame) { canvas->PutImage(frame, canvas->Width(), canvas->Height()); });
}

}  // namespace veloria
