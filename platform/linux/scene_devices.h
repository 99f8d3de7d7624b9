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

// Whether the scene draws with GL on that X display, as ChooseSceneDevice says for
// $VELORIA_DEVICE and the GL renderer that a helper process reports. Waits for the helper (a
// fraction of a second, at most a few seconds).
bool DrawsWithGl(const std::string& displayName);
// The same for the Wayland compositor of that name.
bool DrawsWithGlOnWayland(const std::string& waylandDisplay);

// The scene's devices: OpenGL through GLX on the scene window, made ahead while the intro played
// (prepared; null in hack mode: made here when DrawsWithGl says so); where no GL context can be
// made or DrawsWithGl says no, the software device, whose every frame is put stretched over the
// window at the size of the form's canvas.
std::shared_ptr<d3d::DirectX8> SceneDirectX(Display* display, GlPreparation* prepared, Form& window);

}  // namespace veloria
