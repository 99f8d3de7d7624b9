#include "platform/win32/win32_modes.h"

#include <windows.h>

#include "app/preview_window.h"
#include "app/screensaver_mode.h"
#include "assets/embedded_assets.h"
#include "core/image.h"
#include "platform/win32/d3d8_device.h"
#include "platform/win32/multimedia_win32.h"
#include "platform/win32/profile_win32.h"
#include "platform/win32/settings_dialog_win32.h"
#include "platform/win32/wic_picture.h"
#include "platform/win32/win32_preview.h"

namespace veloria {
namespace {

// The glow sprite of Pic_Light; black where the asset cannot be read.
Image GlowSprite() { return DecodeBmp(EmbeddedAsset("glow-sprite.bmp")).value_or(Image(64, 64)); }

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
  screensaver_ = std::make_unique<ScreensaverMode>(ScreensaverPlatform{
      {forms_, loop_, files_, clock_, program_, [] { return std::make_unique<Win32Multimedia>(); },
       [](Form&) { return win32::CreateWin32DirectX8(); }, GlowSprite()},
      user_});
  screensaver_->LoadHostWindow(settings, modeLetter);
}

void Win32Modes::CloseForTheSystem() {
  if (screensaver_) screensaver_->CloseForTheSystem();
  program_.EndNow();
}

void Win32Modes::RunEventLoop() { loop_.Run(); }

}  // namespace veloria
