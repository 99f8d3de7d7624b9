// What the light scene draws with on Linux, in screensaver mode and in hack mode alike.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "core/image.h"
#include "platform/d3d8.h"
#include "platform/forms.h"

namespace veloria {

// The glow sprite of Pic_Light; black where the asset cannot be read.
Image GlowSprite();

class GlPreparation;

// Whether the scene draws with GL on that X display: only where a helper process reports a GL
// renderer that is not a rasteriser on the CPU (Mesa's llvmpipe), where the software device
// draws the scene's frames for far less CPU, since it samples only the trail points that are
// new; a helper that fails also gives the software device. VELORIA_DEVICE=gl or =software
// decides instead. Waits for the helper (a fraction of a second, at most a few seconds).
bool DrawsWithGl(const std::string& displayName);

// The scene's devices: OpenGL through GLX on the scene window, made ahead while the intro played
// (prepared; null in hack mode: made here when DrawsWithGl says so); where no GL context can be
// made or DrawsWithGl says no, the software device, whose every frame is put stretched over the
// window.
std::shared_ptr<d3d::DirectX8> SceneDirectX(Display* display, GlPreparation* prepared, Form& window);

}  // namespace veloria
