#include "platform/linux/linux_modes.h"

#include <cstdio>
#include <cstdlib>

#include "app/preview_window.h"
#include "app/screensaver_mode.h"
#include "assets/embedded_assets.h"
#include "core/image.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/glx_surface.h"
#include "platform/gst/gst_multimedia.h"
#include "platform/gtk/gtk_settings_dialog.h"
#include "platform/posix/profile_file.h"
#include "platform/soft/soft_device.h"
#include "platform/x11/jpeg_image.h"
#include "platform/x11/termination_signals.h"
#include "platform/x11/x11_preview.h"
#include "platform/x11/x11_surface.h"

namespace veloria {
namespace {

// The glow sprite of Pic_Light; black where the asset cannot be read.
Image GlowSprite() { return DecodeBmp(EmbeddedAsset("glow-sprite.bmp")).value_or(Image(64, 64)); }

// The scene's devices: OpenGL through GLX on the scene window; where no GL context can be made,
// the software device, whose every frame is put stretched over the window.
std::shared_ptr<d3d::DirectX8> SceneDirectX(Display* display, Form& window) {
  if (std::shared_ptr<gl::GlSurface> surface = gl::CreateGlxSurface(display, static_cast<Window>(window.Handle())))
    if (auto root = gl::CreateGlDirectX8(std::move(surface))) return root;
  auto* canvas = dynamic_cast<X11Surface*>(&window.Canvas());
  if (!canvas) return nullptr;
  return soft::CreateSoftDirectX8(
      [canvas](const Image& frame) { canvas->PutImage(frame, canvas->Width(), canvas->Height()); });
}

}  // namespace

void LinuxProgram::EndNow() {
  if (Display* display = x_.display()) XSync(display, False);
  std::fflush(nullptr);
  std::_Exit(0);
}

LinuxModes::LinuxModes(XConnection& x, User& user, Files& files)
    : x_(x), user_(user), files_(files), program_(x), loop_(x), forms_(x, loop_, ScreenHolding::GrabAndStayOnTop) {
  // The X server went away: what can be undone without it is, then the process ends.
  x_.OnLost([this] {
    if (screensaver_) screensaver_->EndWithoutDisplay();
  });
  // SIGTERM, SIGINT, SIGHUP and SIGQUIT: the system closes the program's top window.
  loop_.OnTerminationRequest([this] {
    if (screensaver_) screensaver_->CloseForTheSystem();
    program_.EndNow();  // preview mode: no closing handler to run
  });
}

LinuxModes::~LinuxModes() = default;

void LinuxModes::ShowPreview(std::int32_t hostHandle) {
  if (!x_.display()) program_.EndNow();
  previewPlatform_ = std::make_unique<X11PreviewPlatform>(x_, loop_, DecodeJpeg(EmbeddedAsset("preview.jpg")));
  preview_ = std::make_unique<Veloria_R>(*previewPlatform_, program_);
  preview_->Embed(hostHandle);
}

void LinuxModes::ShowSettingsDialog(Settings& settings) {
  ProfileFile profile;
  // SIGTERM and SIGINT close the dialog as its close box does (the handlers are the event loop's).
  TerminationSignals signals;
  ShowSettingsDialogGtk(settings, profile, files_,
                        EndRequests{signals.WakeDescriptor(), [&signals] { return signals.TakeRequest(); }});
}

void LinuxModes::LoadHostWindow(Settings& settings, const std::string& modeLetter) {
  if (!x_.display()) program_.EndNow();  // nothing can be shown
  screensaver_ = std::make_unique<ScreensaverMode>(ScreensaverPlatform{
      forms_, loop_, user_, files_, clock_, program_, [] { return MakeGstMultimedia(); },
      [this](Form& window) { return SceneDirectX(x_.display(), window); }, GlowSprite()});
  screensaver_->LoadHostWindow(settings, modeLetter);
}

void LinuxModes::RunEventLoop() { loop_.Run(); }

}  // namespace veloria
