/*
 * Chains the host window and the scene window through callbacks: loading the host hands it a call
 * that builds the scene, and the scene gets a call that closes the host. Each service record is
 * made before the window that takes it.
 */
#include "app/screensaver_mode.h"

#include "host/host_window.h"
#include "music/veloria_bgm.h"
#include "platform/forms.h"
#include "platform/multimedia.h"
#include "scene/scene_window.h"

namespace veloria {

ScreensaverMode::ScreensaverMode(ScreensaverPlatform platform) : platform_(std::move(platform)) {}

// Members are destroyed in reverse order of declaration: the scene, the host, then the services
// and music they were built with.
ScreensaverMode::~ScreensaverMode() = default;

void ScreensaverMode::LoadHostWindow(Settings& settings, const std::string& modeLetter) {
  multimedia_ = platform_.createMultimedia();
  music_ = std::make_unique<VeloriaBgm>(settings, *multimedia_);
  hostServices_.reset(new HostServices{platform_.forms, platform_.loop, platform_.user, *music_, random_,
                                       platform_.clock, [this, &settings] { ShowScene(settings); }});
  host_ = std::make_unique<Veloria_O>(settings, modeLetter, *hostServices_);
  host_->Load();
}

void ScreensaverMode::ShowScene(const Settings& settings) {
  sceneServices_.reset(new SceneServices{platform_.forms, platform_.loop, platform_.files, platform_.clock, random_,
                                         platform_.program, platform_.createDirectX, [this] { host_->Close(); }});
  scene_ = std::make_unique<Veloria_S>(settings, platform_.glowSprite, *sceneServices_);
  scene_->Load();
}

void ScreensaverMode::EndWithoutDisplay() {
  if (scene_) scene_->DeleteSpriteFile();
  if (host_) host_->StopMusic();
}

void ScreensaverMode::CloseForTheSystem() {
  if (scene_) {
    scene_->Close();  // its teardown closes the host window and ends the program
    return;
  }
  // Without a scene there is no teardown to end the program, so that is done here.
  if (host_) host_->Close();
  platform_.program.EndNow();
}

}  // namespace veloria
