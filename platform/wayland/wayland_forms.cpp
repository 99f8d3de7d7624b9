#include "platform/wayland/wayland_forms.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "platform/wayland/output_choice.h"
#include "platform/wayland/screencopy.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_event_loop.h"
#include "platform/wayland/wayland_seat.h"

namespace veloria {
namespace {

// A compositor that has not configured a surface by then never will; the form goes on unshown.
constexpr std::chrono::seconds kConfigureWithin{2};

}  // namespace

WaylandForm::WaylandForm(WaylandForms& forms, WaylandOutput& output, const std::string& caption)
    : forms_(forms), surface_(forms.connection(), output, caption), contents_(output.width, output.height) {}

WaylandForm::~WaylandForm() { forms_.Gone(*this); }

void WaylandForm::Place(int, int, int width, int height) {
  if (width != contents_.Width() || height != contents_.Height()) contents_.Resize(width, height);
}

void WaylandForm::Show() {
  WaylandConnection& connection = forms_.connection();
  connection.DispatchUntil([this] { return surface_.Configured(); }, kConfigureWithin);
  Present();
  forms_.Shown(*this);
  // The compositor has the first frame before the program goes on, as a mapped X window is shown.
  connection.Roundtrip(kConfigureWithin);
}

void WaylandForm::SetBackgroundPicture(const Surface& picture) {
  contents_.CopyFrom(0, 0, contents_.Width(), contents_.Height(), picture, 0, 0);
}

void WaylandForm::ShowFrame(const Image& frame) {
  const int width = contents_.Width(), height = contents_.Height();
  if (width <= 0 || height <= 0) return;
  if (const FrameTarget target = surface_.FrameBuffer(width, height); target.words) {
    // XRGB8888 leaves the top byte unused, yet what reads the compositor's output may take it for
    // alpha (opaque_words.h): the stretch sets it.
    stretcher_.ToWordsWhereLit(frame, width, height, target.words, width, *target.held, 0xFF000000u);
    damage_.Drawn(*target.held);
    frameWaiting_ = true;
    presented_ = contents_.Changes();  // the frame covers the whole canvas
    return;
  }
  stretcher_.ToWords(frame, width, height, contents_.Row(0), width);
  contents_.Changed();
}

void WaylandForm::Present() {
  if (contents_.Changes() != presented_) {  // the canvas changed after any frame
    if (!surface_.Present(contents_)) return;
    presented_ = contents_.Changes();
    frameWaiting_ = false;
    damage_.Forget();
    hasPresented_ = true;
  } else if (frameWaiting_ && surface_.CanCommit()) {
    frameWaiting_ = false;
    if (surface_.CommitFrame(damage_.Committed()))
      hasPresented_ = true;
    else
      damage_.Forget();  // what the compositor shows is no longer known
  }
}

void WaylandForm::KeyOrButtonDown() {
  if (onKeyOrButton_) {
    const auto handler = onKeyOrButton_;  // the handler may end the form
    handler();
  }
}

WaylandForms::WaylandForms(WaylandConnection& connection, WaylandEventLoop& loop) : connection_(connection) {
  loop.AfterEachPass([this] { PresentAll(); });
  connection_.OnOutputAdded([this](WaylandOutput& output) {
    if (!shown_.empty()) Cover(output);
  });
  if (WaylandSeat* seat = connection_.seat()) seat->OnKeyOrButtonDown([this] { KeyOrButtonDown(); });
}

WaylandForms::~WaylandForms() = default;

WaylandOutput* WaylandForms::Chosen() {
  if (!chosen_) {
    const std::vector<WaylandOutput*> outputs = connection_.Outputs();
    if (outputs.empty()) return nullptr;
    std::vector<std::string> names;
    names.reserve(outputs.size());
    for (const WaylandOutput* output : outputs) names.push_back(output->name);
    chosen_ = outputs[ChooseOutput(names, std::getenv("VELORIA_OUTPUT"))];
  }
  return chosen_;
}

ScreenArea WaylandForms::PrimaryScreen() {
  const WaylandOutput* output = Chosen();
  if (!output) return {};
  return {0, 0, output->width, output->height};
}

int WaylandForms::RefreshRate() {
  const WaylandOutput* output = Chosen();
  return output ? (output->refreshMilliHz + 500) / 1000 : 0;
}

std::unique_ptr<Form> WaylandForms::CreateForm(const std::string& caption) {
  WaylandOutput* output = Chosen();
  if (!output) return nullptr;
  return std::make_unique<WaylandForm>(*this, *output, caption);
}

std::unique_ptr<Surface> WaylandForms::CreatePicture(int width, int height) {
  return std::make_unique<MemoryPicture>(width, height);
}

void WaylandForms::CopyDesktop(Surface& picture, int x, int y, int width, int height) {
  auto* target = dynamic_cast<MemoryPicture*>(&picture);
  WaylandOutput* output = Chosen();
  if (target && output) CopyOutput(connection_, *output, *target, x, y, width, height);
}

void WaylandForms::Shown(WaylandForm& form) {
  if (shown_.empty())
    for (WaylandOutput* output : connection_.Outputs())
      if (output != chosen_) Cover(*output);
  shown_.push_back(&form);
}

void WaylandForms::Gone(WaylandForm& form) { std::erase(shown_, &form); }

void WaylandForms::Cover(WaylandOutput& output) {
  covers_.push_back({&output, std::make_unique<OutputSurface>(connection_, output, "")});
}

void WaylandForms::PresentAll() {
  for (WaylandForm* form : shown_)
    if (form->surface().ClosedByCompositor() && onClosed_) {
      const auto handler = std::exchange(onClosed_, nullptr);  // once
      handler();
      return;
    }
  for (WaylandForm* form : shown_) form->Present();
  // The form shown last hides those under it once it is on screen: the compositor need not stack
  // surfaces of one layer in any order.
  if (!shown_.empty() && shown_.back()->HasPresented())
    for (WaylandForm* form : shown_)
      if (form != shown_.back()) form->surface().Withdraw();
  for (auto& cover : covers_) {
    if (cover.shown || !cover.surface->Configured()) continue;
    cover.black.Resize(std::max(cover.output->width, 1), std::max(cover.output->height, 1));
    cover.shown = cover.surface->Present(cover.black);
  }
}

void WaylandForms::KeyOrButtonDown() {
  if (!shown_.empty()) shown_.back()->KeyOrButtonDown();
}

}  // namespace veloria
