#include "platform/linux/wayland_screensaver.h"

#include <cstdio>
#include <cstdlib>

#include "app/screensaver_mode.h"
#include "platform/gl/gl_device.h"
#include "platform/gst/gst_multimedia.h"
#include "platform/linux/scene_devices.h"
#include "platform/soft/soft_device.h"
#include "platform/wayland/egl_window.h"
#include "platform/wayland/wayland_connection.h"

namespace veloria {

void WaylandProgram::EndNow() {
  if (!connection_.Lost()) wl_display_flush(connection_.display());
  std::fflush(nullptr);
  std::_Exit(0);
}

WaylandScreensaver::WaylandScreensaver(WaylandConnection& connection, User& user, Files& files)
    : connection_(connection),
      user_(user),
      files_(files),
      program_(connection),
      loop_(connection),
      forms_(connection, loop_) {
  // The compositor went away: what can be undone without it is, then the process ends (status 1,
  // as when the X server goes).
  loop_.OnLost([this] {
    if (screensaver_) screensaver_->EndWithoutDisplay();
    std::fflush(nullptr);
    std::_Exit(1);
  });
  // SIGTERM, SIGINT, SIGHUP and SIGQUIT, and the compositor closing our window: the system closes
  // the program's top window.
  const auto closeForTheSystem = [this] {
    if (screensaver_) screensaver_->CloseForTheSystem();
    program_.EndNow();
  };
  loop_.OnTerminationRequest(closeForTheSystem);
  forms_.OnClosedByCompositor(closeForTheSystem);
}

WaylandScreensaver::~WaylandScreensaver() = default;

void WaylandScreensaver::LoadHostWindow(Settings& settings, const std::string& modeLetter) {
  // The device is asked about while the intro plays, so that the scene need not wait for the helper.
  const char* name = std::getenv("WAYLAND_DISPLAY");
  drawsWithGl_ = std::async(std::launch::async, [name = std::string(name ? name : "")] {
    return !name.empty() && DrawsWithGlOnWayland(name);
  });
  screensaver_ = std::make_unique<ScreensaverMode>(ScreensaverPlatform{
      {forms_, loop_, files_, clock_, program_, [] { return MakeGstMultimedia(); },
       [this](Form& window) { return SceneDirectX(dynamic_cast<WaylandForm&>(window)); }, GlowSprite()},
      user_});
  screensaver_->LoadHostWindow(settings, modeLetter);
}

std::shared_ptr<d3d::DirectX8> WaylandScreensaver::SceneDirectX(WaylandForm& form) {
  if (drawsWithGl_.valid() && drawsWithGl_.get()) {
    OutputSurface& surface = form.surface();
    if (auto context = CreateWaylandGlSurface(connection_.display(), surface.surface(), form.Canvas().Width(),
                                              form.Canvas().Height()))
      if (auto root = gl::CreateGlDirectX8(std::move(context))) {
        surface.HandOverToGl();
        return root;
      }
  }
  return soft::CreateSoftDirectX8([&form](const Image& frame) { form.ShowFrame(frame); }, 0, forms_.RefreshRate());
}

void WaylandScreensaver::RunEventLoop() { loop_.Run(); }

}  // namespace veloria
