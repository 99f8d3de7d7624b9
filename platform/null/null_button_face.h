// The null platform's skinned-button surface: what the button draws, in order, and the events
// pointer through which a test clicks it as the toolkit would.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/button_face.h"

namespace veloria {

class NullButtonFace final : public ButtonFace {
 public:
  struct Copy {
    Skin picture;
    TwipRect source, destination;
  };
  struct Gradient {
    std::vector<GradientVertex> vertices;
    GradientRect mesh;
  };

  // A button of the given size in pixels.
  explicit NullButtonFace(int widthPixels = 81, int heightPixels = 25, WindowId own = 100, WindowId host = 1)
      : outer(Size2D{widthPixels * 15, heightPixels * 15}),
        inner(Size2D{widthPixels, heightPixels}),
        ownWindow(own),
        hostWindow(host) {}

  std::optional<Size2D> outer, inner;
  std::optional<std::int32_t> labelHeight = 195;
  WindowId ownWindow;
  std::optional<WindowId> hostWindow;
  bool failColour = false;
  // Where the toolkit's events on the control go, as the button set it.
  ButtonEvents* events = nullptr;

  // What was drawn since the last Forget(): the skins in the order painted, every call's name.
  std::vector<Skin> painted;
  std::vector<std::string> calls;
  std::vector<Copy> copies;
  std::vector<Gradient> gradients;
  std::optional<float> labelTop;
  std::int32_t labelLeft = -1, labelWidth = -1;
  std::string text;
  Font font;
  std::uint32_t colour = 0xFFFFFFFF;
  std::optional<bool> labelEnabled, opaque;

  void Forget() {
    painted.clear();
    calls.clear();
    copies.clear();
    gradients.clear();
  }

  std::optional<Size2D> OuterSizeTwips() override { return outer; }
  std::optional<Size2D> InnerSizePixels() override { return inner; }
  void Clear() override { calls.push_back("Clear"); }
  void GradientFill(std::span<const GradientVertex> vertices, const GradientRect& mesh) override {
    calls.push_back("GradientFill");
    gradients.push_back({{vertices.begin(), vertices.end()}, mesh});
  }
  void CopySkin(Skin picture, const TwipRect& source, const TwipRect& destination) override {
    calls.push_back("CopySkin");
    if (painted.empty() || copies.size() % 8 == 0) painted.push_back(picture);
    copies.push_back({picture, source, destination});
  }
  void Refresh() override { calls.push_back("Refresh"); }
  void SetOpaque(bool value) override { opaque = value; }
  std::optional<std::int32_t> LabelHeightTwips() override { return labelHeight; }
  void PlaceLabel(float top, std::int32_t left, std::int32_t width) override {
    calls.push_back("PlaceLabel");
    labelTop = top;
    labelLeft = left;
    labelWidth = width;
  }
  void SetLabelText(const std::string& caption) override { text = caption; }
  void SetLabelFont(const Font& value) override { font = value; }
  bool SetLabelColour(std::uint32_t value) override {
    if (failColour) return false;
    colour = value;
    return true;
  }
  void SetLabelEnabled(bool enabled) override { labelEnabled = enabled; }
  WindowId OwnWindow() override { return ownWindow; }
  std::optional<WindowId> HostWindow() override { return hostWindow; }
  void SetEvents(ButtonEvents* handler) override { events = handler; }

  // A click as the toolkit reports it on the face: the pointer comes, the left button goes down,
  // the focus comes, the button goes up.
  void Click() {
    events->MouseMove(0, 0, 5, 5);
    events->MouseDown(1, 0, 5, 5);
    events->GotFocus();
    events->MouseUp(1, 0, 5, 5);
  }
};

}  // namespace veloria
