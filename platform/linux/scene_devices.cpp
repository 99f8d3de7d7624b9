#include "platform/linux/scene_devices.h"

#include "assets/embedded_assets.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/glx_surface.h"
#include "platform/linux/gl_preparation.h"
#include "platform/soft/soft_device.h"
#include "platform/x11/x11_surface.h"

namespace veloria {

Image GlowSprite() { return DecodeBmp(EmbeddedAsset("glow-sprite.bmp")).value_or(Image(64, 64)); }

std::shared_ptr<d3d::DirectX8> SceneDirectX(Display* display, GlPreparation* prepared, Form& window) {
  const auto handle = static_cast<Window>(window.Handle());
  if (prepared)
    if (auto root = prepared->TakeFor(handle)) return root;
  if (std::shared_ptr<gl::GlSurface> surface = gl::CreateGlxSurface(display, handle))
    if (auto root = gl::CreateGlDirectX8(std::move(surface))) return root;
  auto* canvas = dynamic_cast<X11Surface*>(&window.Canvas());
  if (!canvas) return nullptr;
  return soft::CreateSoftDirectX8(
      [canvas](const Image& frame) { canvas->PutImage(frame, canvas->Width(), canvas->Height()); });
}

}  // namespace veloria
