/*
 * Wires the light scene and its music to the platform and runs them until the scene closes. Run
 * fills the settings record first, then builds each object from the ones before it: multimedia,
 * music, services, scene. The handlers for the three ends reach the music and the scene through
 * the members, so they are registered once both exist and before Load enters the frame loop.
 */
#include "app/hack_mode.h"

#include <utility>

#include "host/host_music.h"
#include "music/veloria_bgm.h"
#include "platform/multimedia.h"
#include "scene/frame_rate_overlay.h"
#include "scene/scene_window.h"
#include "settings/settings.h"

namespace veloria {

HackMode::HackMode(HackPlatform platform, HackOptions options)
    : platform_(std::move(platform)), options_(options) {}

// Defined here because the unique_ptr members can only delete complete types, and the header
// merely declares them. Members go in reverse order, so the scene goes before its services and
// music.
HackMode::~HackMode() = default;

void HackMode::Run(Settings& settings) {
  LoadSettings(settings, platform_.profile, platform_.files);
  // The index of the last trail drawn, for this run only: the record is never written back.
  if (options_.lights > 0) settings.LightCount = static_cast<std::int16_t>(options_.lights - 1);

  multimedia_ = platform_.createMultimedia();
  bgm_ = std::make_unique<VeloriaBgm>(settings, *multimedia_);
  music_ = std::make_unique<HostMusic>(settings, *bgm_, platform_.loop);
  services_.reset(new SceneServices{platform_.forms, platform_.loop, platform_.files, platform_.clock, random_,
                                    platform_.program,
                                    [this](Form& window) {
                                      auto root = platform_.createDirectX(window);
                                      return options_.showFrameRate ? WithFrameRate(std::move(root), platform_.clock)
                                                                    : root;
                                    },
                                    [this] { music_->Stop(); }});
  scene_ = std::make_unique<Veloria_S>(settings, platform_.glowSprite, *services_);
  platform_.onWindowGone([this] { scene_->Close(); });
  platform_.onEndRequest([this] { scene_->Close(); });
  platform_.onConnectionLost([this] {
    scene_->DeleteSpriteFile();
    music_->Stop();
  });

  music_->Start();
  scene_->Load();  // the frame loop; the scene's closing ends the program
}

}  // namespace veloria
