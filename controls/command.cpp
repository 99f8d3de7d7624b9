/*
 * Turns focus, mouse, timer and property calls into a button state and a skin picture for the
 * face. Handlers that change State_ do so before calling PaintSkin, which takes the gradient's
 * direction from it. Mouse moves start a hover and timer ticks end it. EnabledFlag_ holds -1 or 0
 * and gates the input handlers, while FirstRun_ marks whether the first-use defaults have been
 * applied.
 */
#include "controls/command.h"

namespace veloria {

using enum ButtonState;

Command::Command(ButtonFace& face, HoverPointer& pointer, EventLoop& loop)
    : face_(face), pointer_(pointer), TmrMouse_(loop.CreateTimer(100, [this] { TmrMouse_Timer(); })) {
  face_.SetEvents(this);
}

// The face is held by reference and can outlive the button, so it must drop its pointer to this
// object.
Command::~Command() { face_.SetEvents(nullptr); }

void Command::Initialize() {
  State_ = StateNormal;
  TmrMouse_->SetEnabled(true);
}

void Command::SetCaption(const std::string& New_Caption) {
  caption_ = New_Caption;
  face_.SetLabelText(caption_);
  Signal(command_keys::kCaption);
}

void Command::SetFont(const Font& New_Font) {
  font_ = New_Font;
  face_.SetLabelFont(font_);
  Signal(command_keys::kFont);
}

// Takes the colour before ApplyStyle, which can reset fontColour_ to 0 while FirstRun_ is 0.
std::uint32_t Command::FontColour() {
  const std::uint32_t colour = fontColour_;
  ApplyStyle();
  return colour;
}

void Command::SetFontColour(std::uint32_t New_FontColour) {
  // A colour the face refuses leaves fontColour_ unassigned here and raises no notice.
  if (!face_.SetLabelColour(New_FontColour)) {
    ApplyStyle();
    return;
  }
  fontColour_ = New_FontColour;
  ApplyStyle();
  Signal(command_keys::kFontColour);
}

// Reading has side effects: while FirstRun_ is 0, the call sets the flag to -1 whatever it held,
// and each call repaints.
std::int16_t Command::Enabled() {
  if (FirstRun_ == 0) {
    ApplyStyle();
    FirstRun_ = 1;
    EnabledFlag_ = -1;
  }
  const std::int16_t result = EnabledFlag_;
  ApplyEnabled();
  return result;
}

void Command::SetEnabled(bool New_Enabled) {
  EnabledFlag_ = New_Enabled ? -1 : 0;
  Signal(command_keys::kEnabled);
  ApplyEnabled();
}

std::uint8_t Command::Visible() {
  if (!opaque_) return 0;
  ApplyStyle();
  return 255;
}

void Command::SetVisible(std::uint8_t New_Visible) {
  opaque_ = New_Visible != 0;
  face_.SetOpaque(opaque_);
  if (opaque_) ApplyStyle();
  Signal(command_keys::kVisible);
}

void Command::GotFocus() {
  if (!EnabledFlag_) return;
  if (State_ != StateHover) {
    State_ = StateSelected;
    PaintSkin(Skin::Selected);
  } else {
    // PaintSkin leaves the gradient alone in this state, so it stays inverted when coming from
    // StateHover.
    State_ = StateHoverSelected;
    PaintSkin(Skin::Pressed);
  }
}

void Command::LostFocus() {
  if (!EnabledFlag_ || State_ == StateNormal) return;
  State_ = StateNormal;
  PaintSkin(Skin::Normal);
}

void Command::MouseDown(int button, int, float, float) {
  if (!EnabledFlag_ || button != kLeftButton) return;
  LeftDown_ = -1;
  PaintSkin(Skin::Pressed);
}

void Command::MouseMove(int, int, float, float) {
  // Comes before the enabled test because the pointer's cached answer is shared with the form's
  // other buttons.
  pointer_.Moved();
  if (!EnabledFlag_) return;
  if (State_ == StateNormal) {
    State_ = StateHover;
    PaintSkin(Skin::HighLight);
  }
  // A held left button blocks this change, so the pressed picture stays until release.
  if (State_ == StateSelected && !LeftDown_) {
    State_ = StateHoverSelected;
    PaintSkin(Skin::HighLightSelect);
  }
}

void Command::MouseUp(int button, int, float, float) {
  if (!EnabledFlag_) return;
  if (button == kLeftButton) {
    LeftDown_ = 0;
    if (State_ == StateHover) PaintSkin(Skin::Normal);
    if (State_ == StateHoverSelected) PaintSkin(Skin::HighLightSelect);
  }
  // If a tick has moved StateHoverSelected back to StateSelected during a press, releasing raises
  // no Click.
  if (EnabledFlag_ && State_ != StateSelected && Click) Click();
}

void Command::TmrMouse_Timer() {
  // A tick can only end a hover: without one there is nothing to ask the platform about.
  if (!EnabledFlag_ || (State_ != StateHover && State_ != StateHoverSelected)) return;
  // Passing this lets the shared pointer tell whether this button has already had the last answer.
  const WindowId under = pointer_.WindowUnderCursor(this);
  const std::optional<WindowId> host = face_.HostWindow();
  // Anywhere but over the button's own window (the caption has no window of its own) ends the hover.
  if (!host || under == *host || under != face_.OwnWindow()) LeaveHover();
}

void Command::LeaveHover() {
  if (!EnabledFlag_) return;
  if (State_ == StateHover) {
    State_ = StateNormal;
    PaintSkin(Skin::Normal);
  }
  if (State_ == StateHoverSelected) {
    State_ = StateSelected;
    PaintSkin(Skin::Selected);
  }
}

void Command::ApplyEnabled() {
  if (EnabledFlag_) {
    PaintSkin(Skin::Normal);
    face_.SetLabelEnabled(true);
  } else {
    PaintSkin(Skin::Disable);
    face_.SetLabelEnabled(false);
  }
}

// Does nothing when disabled, which keeps the disabled picture on the face.
void Command::ApplyStyle() {
  if (!EnabledFlag_) return;
  face_.SetLabelEnabled(true);
  if (FirstRun_ == 0 && face_.SetLabelColour(0)) fontColour_ = 0;
  PaintSkin(Skin::Normal);
}

void Command::Signal(const std::string& property) {
  if (PropertyChanged) PropertyChanged(property);
}

// Sets the fields directly instead of through the setters, so loading raises no PropertyChanged
// and paints once at most, at the end.
void Command::ReadProperties(const PropertyBag& bag, const Font& ambientFont) {
  using namespace command_keys;
  EnabledFlag_ = bag.Read<std::int32_t>(kEnabled, -1) ? -1 : 0;
  caption_ = bag.Read<std::string>(kCaption, kDefaultCaption);
  face_.SetLabelText(caption_);
  font_ = bag.Read<Font>(kFont, ambientFont);
  face_.SetLabelFont(font_);
  FirstRun_ = static_cast<std::uint8_t>(bag.Read<std::int32_t>(kFirstRun, 1));
  const auto colour = static_cast<std::uint32_t>(bag.Read<std::int32_t>(kFontColour, 0));
  if (face_.SetLabelColour(colour)) fontColour_ = colour;
  opaque_ = static_cast<std::int16_t>(bag.Read<std::int32_t>(kVisible, 1)) != 0;
  face_.SetOpaque(opaque_);
  ApplyStyle();
}

// The defaults must match those in ReadProperties, since the bag drops equal values: FirstRun_ 1
// is left out and reads back as 1, while 0 is stored.
void Command::WriteProperties(PropertyBag& bag, const Font& ambientFont) {
  using namespace command_keys;
  bag.Write<std::int32_t>(kEnabled, EnabledFlag_ ? -1 : 0, -1);
  bag.Write<std::string>(kCaption, caption_, kDefaultCaption);
  bag.Write<std::int32_t>(kFirstRun, FirstRun_, 1);
  bag.Write<Font>(kFont, font_, ambientFont);
  bag.Write<std::int32_t>(kFontColour, static_cast<std::int32_t>(fontColour_), 0);
  bag.Write<std::int32_t>(kVisible, opaque_ ? 1 : 0, 1);
  ApplyStyle();
}

}  // namespace veloria
