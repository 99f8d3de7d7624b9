// What the light scene draws with on Linux, in screensaver mode and in hack mode alike.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "core/image.h"
#include "platform/d3d8.h"
#include "platform/forms.h"

namespace veloria {

// The glow sprite of Pic_Light; black where the asset cannot be read.
Image GlowSprite();

class GlPreparation;

// The scene's devices: OpenGL through GLX on the scene window, made ahead while the intro played
// where that worked (prepared may be null); where no GL context can be made, the software device,
// whose every frame is put stretched over the window.
std::shared_ptr<d3d::DirectX8> SceneDirectX(Display* display, GlPreparation* prepared, Form& window);

}  // namespace veloria
