#include "platform/win32/win32_modes.h"

#include <windows.h>

#include "app/preview_window.h"
#include "assets/embedded_assets.h"
#include "core/image.h"
#include "host/host_window.h"
#include "music/veloria_bgm.h"
#include "platform/win32/multimedia_win32.h"
#include "platform/win32/profile_win32.h"
#include "platform/win32/settings_dialog_win32.h"
#include "platform/win32/wic_picture.h"
#include "platform/win32/win32_preview.h"
#include "scene/scene_window.h"

namespace veloria {
namespace {

// The glow sprite of Pic_Light; black where the asset cannot be read.
Image GlowSprite() { return DecodeBmp(EmbeddedAsset("glow-sprite.bmp")).value_or(Image(64, 64)); }

// The scene's devices: Direct3D 8 drawing into the scene window.
std::shared_ptr<d3d::DirectX8> SceneDirectX(Form&) { return nullptr; }

}  // namespace

void Win32Program::EndNow() { ExitProcess(0); }

Win32Modes::Win32Modes(User& user) : user_(user), forms_([this] { CloseForTheSystem(); }) {}

Win32Modes::~Win32Modes() = default;

void Win32Modes::ShowPreview(std::int32_t hostHandle) {
  previewPlatform_ = std::make_unique<Win32PreviewPlatform>(DecodePicture(EmbeddedAsset("preview.jpg")));
  preview_ = std::make_unique<Veloria_R>(*previewPlatform_, program_);
  preview_->Embed(hostHandle);
}

void Win32Modes::ShowSettingsDialog(Settings& settings) {
  Win32Profile profile;
  ShowSettingsDialogWin32(settings, profile, files_, loop_);
}

void Win32Modes::LoadHostWindow(Settings& settings, const std::string& modeLetter) {
  multimedia_ = std::make_unique<Win32Multimedia>();
  music_ = std::make_unique<VeloriaBgm>(settings, *multimedia_);
  hostServices_.reset(new HostServices{forms_, loop_, user_, *music_, random_, clock_, [this, &settings] {
                                         ShowScene(settings);
                                       }});
  host_ = std::make_unique<Veloria_O>(settings, modeLetter, *hostServices_);
  host_->Load();
}

void Win32Modes::ShowScene(const Settings& settings) {
  sceneServices_.reset(new SceneServices{forms_, loop_, files_, clock_, random_, program_, SceneDirectX,
                                         [this] { host_->Close(); }});
  scene_ = std::make_unique<Veloria_S>(settings, GlowSprite(), *sceneServices_);
  scene_->Load();
}

void Win32Modes::CloseForTheSystem() {
  if (scene_) scene_->Close();  // its teardown closes the host window and ends the program
  if (host_) host_->Close();
  program_.EndNow();
}

void Win32Modes::RunEventLoop() { loop_.Run(); }

}  // namespace veloria
