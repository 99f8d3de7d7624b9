#include "platform/linux/gl_preparation.h"

#include "platform/gl/gl_device.h"
#include "platform/gl/glx_surface.h"
#include "platform/linux/scene_devices.h"
#include "scene/scene_window.h"

namespace veloria {

GlPreparation::GlPreparation(std::string displayName)
    : displayName_(std::move(displayName)), thread_([this] { Prepare(); }) {}

GlPreparation::~GlPreparation() {
  if (thread_.joinable()) thread_.join();
  root_.reset();
  surface_.reset();
  if (display_) XCloseDisplay(display_);
}

void GlPreparation::Prepare() {
  if (!DrawsWithGl(displayName_)) return;  // the GL driver is never loaded here
  display_ = XOpenDisplay(displayName_.c_str());
  if (!display_) return;
  XSync(display_, False);  // GLX is asked only once the server has answered
  const int screen = DefaultScreen(display_);
  surface_ = gl::CreateGlxContext(display_, screen, XVisualIDFromVisual(DefaultVisual(display_, screen)));
  if (!surface_) return;
  // A window of the same visual that is never shown, so that the warm-up's Present stretches onto
  // a window's buffers as the scene's will.
  const Window scratch = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, 64, 48, 0, 0, 0);
  surface_->SetWindow(scratch);
  root_ = gl::CreateGlDirectX8(surface_);
  const d3d::D3DPRESENT_PARAMETERS parameters = ScenePresentParameters(d3d::D3DFMT_X8R8G8B8, 0);
  if (!root_ || !gl::PrepareDevice(*root_, static_cast<int>(parameters.BackBufferWidth),
                         static_cast<int>(parameters.BackBufferHeight), WarmUpSceneDevice))
    root_.reset();
  surface_->ReleaseCurrent();
  surface_->SetWindow(None);
  XDestroyWindow(display_, scratch);
  XSync(display_, False);
  if (!root_) {  // unused: the context, the connection and with it the driver's threads go
    surface_.reset();
    XCloseDisplay(display_);
    display_ = nullptr;
  }
}

std::shared_ptr<d3d::DirectX8> GlPreparation::TakeFor(Window window) {
  if (thread_.joinable()) thread_.join();
  if (!root_) return nullptr;
  surface_->SetWindow(window);
  return std::move(root_);
}

}  // namespace veloria
