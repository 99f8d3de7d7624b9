// The null platform's settings form: what its controls show, the lines drawn on it, and the events
// pointer through which a test acts on it as the toolkit would.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/null/null_button_face.h"
#include "platform/settings_form.h"

namespace veloria {

class NullSettingsForm final : public SettingsForm {
 public:
  static constexpr WindowId kHandle = 1;

  std::optional<Size2D> outer = Size2D{565, 300};
  std::optional<Size2D> inner = Size2D{559, 274};
  std::optional<ScreenPoint> position;
  std::vector<std::pair<std::int32_t, Rgb>> lines;  // (y, colour); every line spans the width
  std::int32_t lineWidth = -1;
  std::optional<Rgb> panel;
  bool repeatEnabled = true;
  std::string repeatText;
  std::vector<std::string> repeatEntries;
  std::array<std::optional<Mark>, 3> marks;
  std::string fileCaption;
  // VS_Num as the toolkit holds it: design value 5, range 0 to 8.
  std::int16_t lightsValue = 5;
  std::string lightsCaption = "9";
  std::vector<int> tapFrames;
  int closed = 0;
  // Where the toolkit's events on the form go, as the dialog set it.
  SettingsFormEvents* events = nullptr;
  std::array<NullButtonFace, 3> faces{NullButtonFace(29, 21, 10), NullButtonFace(81, 25, 11),
                                      NullButtonFace(81, 25, 12)};

  NullButtonFace& face(DialogButton button) { return faces[static_cast<size_t>(button)]; }

  WindowId Handle() override { return kHandle; }
  std::optional<Size2D> OuterSize() override { return outer; }
  void Move(std::int32_t left, std::int32_t top) override { position = ScreenPoint{left, top}; }
  std::optional<Size2D> InnerSizePixels() override { return inner; }
  void DrawLine(std::int32_t y, std::int32_t width, Rgb colour) override {
    lines.emplace_back(y, colour);
    lineWidth = width;
  }
  void SetPanelBackground(Rgb colour) override { panel = colour; }
  void SetRepeatEnabled(bool enabled) override { repeatEnabled = enabled; }
  void SetRepeatText(const std::string& text) override { repeatText = text; }
  std::string RepeatText() override { return repeatText; }
  void AddRepeatEntry(const std::string& text) override { repeatEntries.push_back(text); }
  void SetMark(int index, Mark picture) override { marks.at(static_cast<size_t>(index)) = picture; }
  void SetFileCaption(const std::string& path) override { fileCaption = path; }
  void SetLightsValue(std::int16_t value) override {
    if (value >= 0 && value <= 8) lightsValue = value;
  }
  std::int16_t LightsValue() override { return lightsValue; }
  void SetLightsCaption(const std::string& text) override { lightsCaption = text; }
  void ShowTapFrame(int index) override { tapFrames.push_back(index); }
  ButtonFace& Face(DialogButton button) override { return face(button); }
  void Close() override { ++closed; }
  void SetEvents(SettingsFormEvents* handler) override { events = handler; }
};

}  // namespace veloria
