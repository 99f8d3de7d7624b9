// The settings dialog's form and its controls as the toolkit shows them. The dialog's logic
// reads and sets them through this; the toolkit's events come back to the dialog's handlers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/button_face.h"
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
  // VS_Num (its top end is 8, its bottom end 0) and lbl_Num. Setting a value the bar cannot
  // take leaves it unchanged.
  virtual void SetLightsValue(std::int16_t value) = 0;
  virtual std::int16_t LightsValue() = 0;
  virtual void SetLightsCaption(const std::string& text) = 0;
  // Pic_D shows frame index of the tap animation.
  virtual void ShowTapFrame(int index) = 0;

  virtual ButtonFace& Face(DialogButton button) = 0;

  // Unloads the form: its window goes and the modal show returns.
  virtual void Close() = 0;
};

}  // namespace veloria
