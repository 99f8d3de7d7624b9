#include "host/host_window.h"

#include "host/intro_effect.h"
#include "music/background_music.h"
#include "platform/forms.h"
#include "platform/user.h"
#include "settings/settings.h"

namespace veloria {
namespace {

constexpr int kMp3RepeatMs = 1000;
constexpr int kCdPollMs = 200;
constexpr int kIntroStartMs = 1;

}  // namespace

std::string SoundFileType(std::string_view BgmFile) {
  std::string type(BgmFile.size() > 3 ? BgmFile.substr(BgmFile.size() - 3) : BgmFile);
  for (char& c : type)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return type;
}

Veloria_O::Veloria_O(const Settings& settings, std::string modeLetter, HostServices& services)
    : settings_(settings), modeLetter_(std::move(modeLetter)), services_(services) {
  timer1_ = services_.loop.CreateTimer(kMp3RepeatMs, [this] { Timer1Tick(); });
  timer2_ = services_.loop.CreateTimer(kCdPollMs, [this] { Timer2Tick(); });
  timer3_ = services_.loop.CreateTimer(kIntroStartMs, [this] { Timer3Tick(); });
}

Veloria_O::~Veloria_O() = default;

void Veloria_O::Load() {
  form_ = services_.forms.CreateForm(kCaption);
  const ScreenArea screen = services_.forms.PrimaryScreen();
  form_->Place(screen.x, screen.y, screen.width, screen.height);

  // Display is the form's whole client area; the two pictures match it.
  for (auto& master : master_) master = services_.forms.CreatePicture(screen.width, screen.height);
  // The snapshot comes before the window is first shown, so it holds the desktop without it.
  services_.forms.CopyDesktop(*master_[1], screen.x, screen.y, master_[1]->Width(), master_[1]->Height());
  form_->SetBackgroundPicture(*master_[1]);
  form_->Show();

  switch (settings_.BgmKind) {
    case 1:
      services_.music.OpenCd();
      timer2_->SetEnabled(true);
      break;
    case 2: {
      const std::string type = SoundFileType(settings_.BgmFile);
      if (type == "WAV") services_.music.PlayWav();
      if (type == "MP3") {
        services_.music.PlayMp3();
        timer1_->SetEnabled(true);
      }
      break;
    }
    default:
      break;
  }
  timer3_->SetEnabled(true);
}

void Veloria_O::Timer1Tick() { services_.music.RepeatMp3(); }

void Veloria_O::Timer2Tick() {
  services_.music.PollCd();
  timer2_->SetEnabled(services_.music.CdKeepPolling());
}

void Veloria_O::Timer3Tick() {
  timer3_->SetEnabled(false);
  if (!IsOpen()) return;
  Surface& display = form_->Canvas();
  IntroEffect(display, *master_[1], *master_[0], services_.random, services_.clock, services_.loop);
  if (!IsOpen()) return;  // closed while the intro handed control to the loop
  display.DrawFrame(0, 0, display.Width() - 1, display.Height() - 1, kBlack);
  services_.showScene();
}

void Veloria_O::Close() {
  if (!IsOpen()) return;
  QueryUnload();
  closed_ = true;
}

void Veloria_O::QueryUnload() {
  StopMusic();
  if (modeLetter_ == "S") services_.user.ShowCursor(true);
}

void Veloria_O::StopMusic() {
  if (timer2_->Enabled()) {
    timer2_->SetEnabled(false);
    services_.music.StopCd();
  }
  if (settings_.BgmKind == 2) {
    const std::string type = SoundFileType(settings_.BgmFile);
    if (type == "WAV") services_.music.StopWav();
    if (type == "MP3") {
      timer1_->SetEnabled(false);
      services_.music.StopMp3();
    }
  }
}

}  // namespace veloria
