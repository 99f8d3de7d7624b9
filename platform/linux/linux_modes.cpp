#include "platform/linux/linux_modes.h"

#include <cstdio>
#include <cstdlib>

#include "app/preview_window.h"
#include "app/screensaver_mode.h"
#include "assets/embedded_assets.h"
#include "platform/gst/gst_multimedia.h"
#include "platform/linux/gl_preparation.h"
#include "platform/linux/missing_display.h"
#include "platform/linux/scene_devices.h"
#include "platform/linux/settings_dialog_gtk.h"
#include "platform/linux/wayland_screensaver.h"
#include "platform/posix/profile_file.h"
#include "platform/posix/termination_signals.h"
#include "platform/x11/jpeg_image.h"
#include "platform/x11/x11_preview.h"

namespace veloria {

void LinuxProgram::EndNow() {
  if (Display* display = x_.display()) XSync(display, False);
  std::fflush(nullptr);
  std::_Exit(0);
}

LinuxModes::LinuxModes(XConnection& x, WaylandConnection* wayland, User& user, Files& files)
    : x_(x), wayland_(wayland), user_(user), files_(files), program_(x), loop_(x), forms_(x, loop_) {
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
  if (!ShowSettingsDialogGtk(settings, profile, files_,
                             EndRequests{signals.WakeDescriptor(), [&signals] { return signals.TakeRequest(); }})) {
    ReportMissingDisplay(DisplaysTried::XOrWayland);
    std::fflush(nullptr);
    std::_Exit(1);
  }
}

void LinuxModes::LoadHostWindow(Settings& settings, const std::string& modeLetter) {
  if (wayland_) {
    waylandScreensaver_ = std::make_unique<WaylandScreensaver>(*wayland_, user_, files_);
    waylandScreensaver_->LoadHostWindow(settings, modeLetter);
    return;
  }
  if (!x_.display()) program_.EndNow();  // nothing can be shown
  glPreparation_ = std::make_unique<GlPreparation>(DisplayString(x_.display()));
  screensaver_ = std::make_unique<ScreensaverMode>(ScreensaverPlatform{
      {forms_, loop_, files_, clock_, program_, [] { return MakeGstMultimedia(); },
       [this](Form& window) { return SceneDirectX(x_.display(), glPreparation_.get(), window); }, GlowSprite()},
      user_});
  screensaver_->LoadHostWindow(settings, modeLetter);
}

void LinuxModes::RunEventLoop() {
  if (waylandScreensaver_) waylandScreensaver_->RunEventLoop();
  loop_.Run();
}

}  // namespace veloria
