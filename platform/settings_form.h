// The settings dialog's form and its controls as the toolkit shows them. The dialog hands the form
// its design, reads and sets the controls through SettingsForm, and gets the toolkit's events back
// through SettingsFormEvents.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/button_face.h"
#include "platform/font.h"
#include "platform/screen.h"

namespace veloria {

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The two mark pictures: not chosen, chosen.
enum class Mark : std::uint8_t { Empty = 0, Chosen = 1 };

// The dialog's three skinned buttons.
enum class DialogButton : std::uint8_t { File, Set, Cancel };

// A control's place in pixels at 96 dots per inch; width and height 0: sized to its text.
struct FormPlace {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const FormPlace&, const FormPlace&) = default;
};

// What the form shows and where: places of the form's controls relative to its client area, of
// the panel's controls (Pic_C) relative to the panel; captions, the font of every text.
struct SettingsFormDesign {
  std::string caption;
  int clientWidth = 0, clientHeight = 0;
  Font font;
  FormPlace panel;
  // Inside the panel.
  FormPlace bgmFrame, bgmHeading;
  std::string bgmHeadingText;
  // Img_BGM(i) and lbl_BGM(i), index 0 none, 1 audio CD, 2 sound file.
  std::array<FormPlace, 3> marks, markLabels;
  std::array<std::string, 3> markTexts;
  FormPlace repeat;
  int repeatListRows = 0;  // entries the open list shows at once
  FormPlace repeatLabel;
  std::string repeatLabelText;
  FormPlace fileButton, fileName;
  FormPlace lightsFrame, lightsHeading;
  std::string lightsHeadingText;
  // VS_Num: its value at the bottom end, at the top end, and as the form opens.
  FormPlace lights;
  int lightsBottom = 0, lightsTop = 0, lightsStart = 0;
  FormPlace lightsNumber;
  FormPlace tap;       // Pic_D, cut at the panel's edges
  int tapFrames = 0;   // pictures of the tap animation
  // On the form.
  FormPlace setButton, cancelButton, credit, link;
  std::string creditText, linkText;
};

// The toolkit's events on the form that the dialog handles. Mouse buttons and the shift state
// are numbered as in ButtonEvents; positions in twips from the control's corner.
class SettingsFormEvents {
 public:
  virtual ~SettingsFormEvents() = default;
  // A press on a mark picture Img_BGM(index) or on its caption lbl_BGM(index).
  virtual void MarkMouseDown(int index, int button, int shift, float x, float y) = 0;
  virtual void MarkCaptionMouseDown(int index, int button, int shift, float x, float y) = 0;
  // VS_Num's value changed by the user.
  virtual void LightsChange() = 0;
  virtual void LinkClick() = 0;
  // The client area's size changed (once at the latest before the form is first shown).
  virtual void FormResize() = 0;
  // The close box, or the system asking the dialog to go.
  virtual void CloseRequest() = 0;
};

class SettingsForm {
 public:
  virtual ~SettingsForm() = default;

  virtual WindowId Handle() = 0;
  // The outer frame's size and its move, in the units of Screen::Size.
  virtual std::optional<Size2D> OuterSize() = 0;
  virtual void Move(std::int32_t left, std::int32_t top) = 0;
  // The inner (client) area in pixels, and a one-pixel line across it on the persistent image.
  virtual std::optional<Size2D> InnerSizePixels() = 0;
  virtual void DrawLine(std::int32_t y, std::int32_t width, Rgb colour) = 0;

  virtual void SetPanelBackground(Rgb colour) = 0;

  // BGM_Repeat: the combo box with an edit field.
  virtual void SetRepeatEnabled(bool enabled) = 0;
  virtual void SetRepeatText(const std::string& text) = 0;
  virtual std::string RepeatText() = 0;
  virtual void AddRepeatEntry(const std::string& text) = 0;

  // Img_BGM(index), index 0 none, 1 audio CD, 2 sound file.
  virtual void SetMark(int index, Mark picture) = 0;
  // lbl_Fname.
  virtual void SetFileCaption(const std::string& path) = 0;
  // VS_Num (its ends as the design says) and lbl_Num. Setting a value the bar cannot
  // take leaves it unchanged.
  virtual void SetLightsValue(std::int16_t value) = 0;
  virtual std::int16_t LightsValue() = 0;
  virtual void SetLightsCaption(const std::string& text) = 0;
  // Pic_D shows frame index of the tap animation.
  virtual void ShowTapFrame(int index) = 0;

  virtual ButtonFace& Face(DialogButton button) = 0;

  // Unloads the form: its window goes and the modal show returns.
  virtual void Close() = 0;

  // From now on the form's events go to these (nothing: they are dropped; the close box then
  // closes the form).
  virtual void SetEvents(SettingsFormEvents* events) = 0;
};

}  // namespace veloria
