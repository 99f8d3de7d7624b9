// The skinned button's own surface: a persistent off-screen image in twips with the six skin
// pictures, the gradient fill, and the caption label that lies over the face. The button decides
// what to draw; the surface draws it and shows it, and hands the toolkit's events on the control
// back to the button through ButtonEvents.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/font.h"
#include "platform/screen.h"

namespace veloria {

// The six skin pictures of 64 x 25 pixels, held by the control.
enum class Skin : std::uint8_t { Normal, HighLight, HighLightSelect, Selected, Pressed, Disable };

// A rectangle in twips (15 to a pixel).
struct TwipRect {
  std::int16_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const TwipRect&, const TwipRect&) = default;
};

struct Size2D {
  std::int32_t width = 0, height = 0;
  friend bool operator==(const Size2D&, const Size2D&) = default;
};

// One corner of a gradient: pixels; each channel's 8-bit value in the high byte (0xFF00 is full).
struct GradientVertex {
  std::int32_t x = 0, y = 0;
  std::uint16_t red = 0, green = 0, blue = 0, alpha = 0;
  friend bool operator==(const GradientVertex&, const GradientVertex&) = default;
};

// The rectangle of a gradient, as two indices into the vertex list.
struct GradientRect {
  std::uint32_t upperLeft = 0, lowerRight = 0;
  friend bool operator==(const GradientRect&, const GradientRect&) = default;
};

// What the toolkit reports on the control: mouse buttons numbered from 1 (left 1, right 2, middle
// 4), the shift state (shift 1, control 2, alt 4), positions in twips from the control's corner.
class ButtonEvents {
 public:
  virtual ~ButtonEvents() = default;
  virtual void MouseDown(int button, int shift, float x, float y) = 0;
  virtual void MouseMove(int button, int shift, float x, float y) = 0;
  virtual void MouseUp(int button, int shift, float x, float y) = 0;
  virtual void GotFocus() = 0;
  virtual void LostFocus() = 0;
  // The control's size changed.
  virtual void Resize() = 0;
};

class ButtonFace {
 public:
  virtual ~ButtonFace() = default;

  // The control's outer size in twips, and its inner size in pixels.
  virtual std::optional<Size2D> OuterSizeTwips() = 0;
  virtual std::optional<Size2D> InnerSizePixels() = 0;

  // The persistent image: clear it; GradientFill with GRADIENT_FILL_RECT_V (the horizontal edge
  // through each vertex takes its colour; the right column and bottom row stay unfilled); copy a
  // rectangle of a skin picture into a rectangle of the image, stretched when the sizes differ;
  // show the image on screen.
  virtual void Clear() = 0;
  virtual void GradientFill(std::span<const GradientVertex> vertices, const GradientRect& mesh) = 0;
  virtual void CopySkin(Skin picture, const TwipRect& source, const TwipRect& destination) = 0;
  virtual void Refresh() = 0;

  // The surface's background style: opaque shows the painted face; transparent shows the host
  // through it, with the caption still drawn.
  virtual void SetOpaque(bool opaque) = 0;

  // The caption label: centred across its width, transparent, greyed while disabled.
  virtual std::optional<std::int32_t> LabelHeightTwips() = 0;
  virtual void PlaceLabel(float topTwips, std::int32_t leftTwips, std::int32_t widthTwips) = 0;
  virtual void SetLabelText(const std::string& caption) = 0;
  virtual void SetLabelFont(const Font& font) = 0;
  // False when the colour could not be set.
  virtual bool SetLabelColour(std::uint32_t colour) = 0;
  virtual void SetLabelEnabled(bool enabled) = 0;

  // The control's own window and the window of the form that holds it (nothing when unknown).
  virtual WindowId OwnWindow() = 0;
  virtual std::optional<WindowId> HostWindow() = 0;

  // From now on the control's events go to these (nothing: they are dropped).
  virtual void SetEvents(ButtonEvents* events) = 0;
};

}  // namespace veloria
