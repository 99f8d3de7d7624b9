// Command: the program's own push button. It paints its whole face from skin pictures, follows
// the keyboard focus and the mouse through four states (entry seen by mouse moves, exit by a
// 100 ms timer that polls the cursor) and raises Click when a mouse button is released on it. The
// toolkit's events on its face come to it as the face's ButtonEvents.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/hover_pointer.h"
#include "controls/property_bag.h"
#include "platform/button_face.h"
#include "platform/event_loop.h"
#include "platform/font.h"

namespace veloria {

enum class ButtonState : std::uint8_t {
  StateNone = 0,           // before Initialize
  StateNormal = 1,         // no focus, mouse away
  StateHover = 2,          // no focus, mouse over
  StateSelected = 3,       // focus, mouse away
  StateHoverSelected = 4,  // focus, mouse over
};

// The toolkit numbers the mouse buttons from 1; the left one is 1.
inline constexpr int kLeftButton = 1;

// Stored property keys and the defaults the bag leaves out.
namespace command_keys {
inline constexpr char kEnabled[] = "Enabled";
inline constexpr char kCaption[] = "Caption";
inline constexpr char kFont[] = "Font";
inline constexpr char kFirstRun[] = "FirstRun";
inline constexpr char kFontColour[] = "FontColour";
inline constexpr char kVisible[] = "Visible";
// One caption default for reading and writing, so that every caption comes back as stored.
inline constexpr char kDefaultCaption[] = "Command";
}  // namespace command_keys

class Command final : public ButtonEvents {
 public:
  // pointer: shared by the buttons of the form, for their hover ticks. The face's events come to
  // this button while it lives.
  Command(ButtonFace& face, HoverPointer& pointer, EventLoop& loop);
  ~Command() override;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  // Public members for host forms.
  void Initialize();
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& New_Caption);
  const Font& GetFont() const { return font_; }
  void SetFont(const Font& New_Font);
  std::uint32_t FontColour();
  void SetFontColour(std::uint32_t New_FontColour);
  std::int16_t Enabled();
  void SetEnabled(bool New_Enabled);
  std::uint8_t Visible();
  void SetVisible(std::uint8_t New_Visible);
  std::function<void()> Click;
  // The property-changed notice for the named property.
  std::function<void(const std::string&)> PropertyChanged;

  // The toolkit's events on the face (ButtonEvents).
  void GotFocus() override;
  void LostFocus() override;
  void MouseDown(int button, int shift, float x, float y) override;
  void MouseMove(int button, int shift, float x, float y) override;
  void MouseUp(int button, int shift, float x, float y) override;
  void Resize() override { ApplyEnabled(); }
  void ReadProperties(const PropertyBag& bag, const Font& ambientFont);
  void WriteProperties(PropertyBag& bag, const Font& ambientFont);

  ButtonState State() const { return State_; }
  std::uint8_t FirstRun() const { return FirstRun_; }
  bool HoverTimerRunning() const { return TmrMouse_->Enabled(); }

 private:
  void TmrMouse_Timer();
  void LeaveHover();
  void ApplyEnabled();
  void ApplyStyle();
  void Signal(const std::string& property);
  void PaintSkin(Skin picture);
  void PaintGradient();

  ButtonFace& face_;
  HoverPointer& pointer_;
  std::unique_ptr<Timer> TmrMouse_;

  ButtonState State_ = ButtonState::StateNone;
  std::int16_t EnabledFlag_ = 0;
  std::uint8_t FirstRun_ = 0;
  std::int16_t LeftDown_ = 0;
  std::int16_t InvertGradient_ = 0;
  // The outer size of the last paint whose size read worked, in twips.
  std::int16_t outerWidth_ = 0, outerHeight_ = 0;
  bool opaque_ = true;  // background style 1
  std::string caption_ = command_keys::kDefaultCaption;
  Font font_;
  std::uint32_t fontColour_ = 0;
};

}  // namespace veloria
