/*
 * Wires the in-memory backends to the modes and runs them on virtual time. Main gets this object
 * as its Modes, and Run enters the loop only when Main's result asks for it. The preview and the
 * screensaver are members because they must last into that loop; the dialog can be a local, since
 * its loop runs inside the call.
 */
#include "platform/null/null_modes.h"

#include "app/preview_window.h"
#include "app/screensaver_mode.h"
#include "assets/embedded_assets.h"
#include "dialog/veloria_p.h"
#include "platform/null/null_scene_device.h"
#include "settings/settings.h"

namespace veloria {

// A sprite that does not decode is replaced by a 64 by 64 image.
NullPlatform::NullPlatform() : glowSprite(DecodeBmp(EmbeddedAsset("glow-sprite.bmp")).value_or(Image(64, 64))) {
  // Ends and form steps share one log, which keeps their order.
  program.log = &forms.log;
}

std::unique_ptr<Multimedia> NullPlatform::MakeMultimedia() {
  auto made = std::make_unique<NullMultimedia>(multimediaSetUp);
  multimedia = made.get();
  return made;
}

ScenePlatform NullPlatform::Scene() {
  return {forms, loop, files, clock, program, [this] { return MakeMultimedia(); }, NullSceneDirectX, glowSprite};
}

NullModes::NullModes(NullPlatform& platform) : p_(platform) {}

NullModes::~NullModes() = default;

AfterMain NullModes::Run(std::string_view commandLine, Settings& settings) {
  StartupServices services{p_.user, p_.profile, p_.files, *this};
  const AfterMain after = Main(commandLine, settings, services);
  if (after == AfterMain::RunEventLoop) RunEventLoop();
  return after;
}

void NullModes::ShowPreview(std::int32_t hostHandle) {
  preview_ = std::make_unique<Veloria_R>(p_.preview, p_.program);
  preview_->Embed(hostHandle);
}

void NullModes::ShowSettingsDialog(Settings& settings) {
  Veloria_P dialog(settings, DialogServices{p_.settingsForm, p_.screen, p_.shell, p_.loop, p_.profile, p_.files});
  // The count is never reset, so the wait is for a rise: from 2, the loop stops at 3. Taken before
  // Form_Load, it also notices a form that closes while loading.
  const int closedBefore = p_.settingsForm.closed;
  dialog.Form_Load();
  p_.loop.RunUntil([&] { return p_.settingsForm.closed > closedBefore; }, kNullRunLimitMs);
}

void NullModes::LoadHostWindow(Settings& settings, const std::string& modeLetter) {
  screensaver_ = std::make_unique<ScreensaverMode>(ScreensaverPlatform{p_.Scene(), p_.user});
  screensaver_->LoadHostWindow(settings, modeLetter);
}

void NullModes::RunEventLoop() {
  const int endsBefore = p_.program.ends;
  p_.loop.RunUntil([&] { return p_.program.ends > endsBefore; }, kNullRunLimitMs);
}

}  // namespace veloria
