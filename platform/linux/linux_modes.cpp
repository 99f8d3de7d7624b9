#include "platform/linux/linux_modes.h"

#include <cstdio>
#include <cstdlib>

#include "app/preview_window.h"
#include "assets/embedded_assets.h"
#include "core/image.h"
#include "host/host_window.h"
#include "music/veloria_bgm.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/glx_surface.h"
#include "platform/gst/gst_multimedia.h"
#include "platform/gtk/gtk_settings_dialog.h"
#include "platform/posix/profile_file.h"
#include "platform/soft/soft_device.h"
#include "platform/x11/jpeg_image.h"
#include "platform/x11/x11_preview.h"
#include "platform/x11/x11_surface.h"
#include "scene/scene_window.h"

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
    : x_(x), user_(user), files_(files), program_(x), loop_(x), forms_(x, loop_) {
  loop_.OnTerminationRequest([this] { CloseForTheSystem(); });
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
  ShowSettingsDialogGtk(settings, profile, files_);
}

void LinuxModes::LoadHostWindow(Settings& settings, const std::string& modeLetter) {
  if (!x_.display()) program_.EndNow();  // nothing can be shown
  multimedia_ = MakeGstMultimedia();
  music_ = std::make_unique<VeloriaBgm>(settings, *multimedia_);
  hostServices_.reset(new HostServices{forms_, loop_, user_, *music_, random_, clock_, [this, &settings] {
                                         ShowScene(settings);
                                       }});
  host_ = std::make_unique<Veloria_O>(settings, modeLetter, *hostServices_);
  host_->Load();
}

void LinuxModes::ShowScene(const Settings& settings) {
  sceneServices_.reset(new SceneServices{forms_, loop_, files_, clock_, random_, program_,
                                         [this](Form& window) { return SceneDirectX(x_.display(), window); },
                                         [this] { host_->Close(); }});
  scene_ = std::make_unique<Veloria_S>(settings, GlowSprite(), *sceneServices_);
  scene_->Load();
}

void LinuxModes::CloseForTheSystem() {
  if (scene_) scene_->Close();  // its teardown closes the host window and ends the program
  if (host_) host_->Close();
  program_.EndNow();
}

void LinuxModes::RunEventLoop() { loop_.Run(); }

}  // namespace veloria
