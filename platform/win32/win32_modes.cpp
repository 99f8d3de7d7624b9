#include "platform/win32/win32_modes.h"

#include <windows.h>

#include "app/preview_window.h"
#include "app/screensaver_mode.h"
#include "assets/embedded_assets.h"
#include "core/image.h"
#include "dialog/veloria_p.h"
#include "platform/win32/d3d8_device.h"
#include "platform/win32/multimedia_win32.h"
#include "platform/win32/profile_win32.h"
#include "platform/win32/screen_win32.h"
#include "platform/win32/settings_form_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/wic_picture.h"
#include "platform/win32/win32_preview.h"

namespace veloria {
namespace {

// The glow sprite of Pic_Light; black where the asset cannot be read.
Image GlowSprite() { return DecodeBmp(EmbeddedAsset("glow-sprite.bmp")).value_or(Image(64, 64)); }

// How long the settings dialog's modal loop sleeps at most between passes when nothing arrives:
// the dialog's timers (100 and 150 ms) tick within this of their time.
constexpr DWORD kIdleWaitMs = 10;

}  // namespace

void Win32Program::EndNow() { ExitProcess(0); }

Win32Modes::Win32Modes(User& user) : user_(user), forms_([this] { CloseForTheSystem(); }) {}

// Defined here because the header only forward-declares the types that the unique_ptr members
// delete.
Win32Modes::~Win32Modes() = default;

void Win32Modes::ShowPreview(std::int32_t hostHandle) {
  previewPlatform_ = std::make_unique<Win32PreviewPlatform>(DecodePicture(EmbeddedAsset("preview.jpg")));
  preview_ = std::make_unique<Veloria_R>(*previewPlatform_, program_);
  preview_->Embed(hostHandle);
}

// The settings dialog, shown modally on the program's event loop; returns when it has closed.
void Win32Modes::ShowSettingsDialog(Settings& settings) {
  Win32Profile profile;
  Win32Screen screen;
  Win32Shell shell;
  Win32SettingsForm form(Veloria_P::FormDesign());
  if (!form.Handle()) return;
  Veloria_P dialog(settings, DialogServices{form, screen, shell, loop_, profile, files_});
  dialog.Form_Load();
  form.Show();
  loop_.SetDialogWindow(ToHwnd(form.Handle()));
  // The tap animation and the buttons' hover timers keep ticking behind the file chooser.
  const Win32EventLoop::TicksInOtherLoops ticks(loop_);
  while (form.IsOpen() && !loop_.QuitReceived()) {
    loop_.DoEvents();
    if (form.IsOpen()) MsgWaitForMultipleObjectsEx(0, nullptr, kIdleWaitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  loop_.SetDialogWindow(nullptr);
}

void Win32Modes::LoadHostWindow(Settings& settings, const std::string& modeLetter) {
  screensaver_ = std::make_unique<ScreensaverMode>(ScreensaverPlatform{
      {forms_, loop_, files_, clock_, program_, [] { return std::make_unique<Win32Multimedia>(); },
       [](Form&) { return win32::CreateWin32DirectX8(); }, GlowSprite()},
      user_});
  screensaver_->LoadHostWindow(settings, modeLetter);
}

void Win32Modes::CloseForTheSystem() {
  // Null until LoadHostWindow has run, so a close without a screensaver goes straight to ending
  // the process.
  if (screensaver_) screensaver_->CloseForTheSystem();
  program_.EndNow();
}

void Win32Modes::RunEventLoop() { loop_.Run(); }

}  // namespace veloria
