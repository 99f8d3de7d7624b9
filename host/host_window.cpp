#include "host/host_window.h"

#include "host/intro_effect.h"
#include "platform/forms.h"
#include "platform/user.h"

namespace veloria {
namespace {

constexpr int kIntroStartMs = 1;

}  // namespace

Veloria_O::Veloria_O(const Settings& settings, std::string modeLetter, HostServices& services)
    : modeLetter_(std::move(modeLetter)), services_(services), music_(settings, services.music, services.loop) {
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

  music_.Start();
  timer3_->SetEnabled(true);
}

void Veloria_O::Timer3Tick() {
  timer3_->SetEnabled(false);
  if (!IsOpen()) return;
  Surface& display = form_->Canvas();
  IntroEffect(display, *master_[1], *master_[0], services_.random, services_.clock, services_.loop,
              services_.forms.RefreshRate());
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

void Veloria_O::StopMusic() { music_.Stop(); }

}  // namespace veloria
