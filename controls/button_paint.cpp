// How the button paints its face: a vertical two-colour gradient, a 4-pixel frame cut out of a
// skin picture (corners as they are, edges stretched), and the caption placed again.
#include <array>
#include <string_view>

#include "controls/button_colours.h"
#include "controls/command.h"

namespace veloria {
namespace {

// Fixed layout in twips: frame 60 (4 px); skin 960 x 375; edge strips 840 long and 255 high; the
// frame's far side starts at 900 across and 315 down.
constexpr std::int16_t kFrame = 60;
constexpr std::int16_t kEdgeLength = 840;
constexpr std::int16_t kEdgeHeight = 255;
constexpr std::int16_t kFarX = 900;
constexpr std::int16_t kFarY = 315;

constexpr char kTopColour[] = "&HFFFFFF";
constexpr char kBottomColour[] = "&HC6C5D7";

struct FramePiece {
  TwipRect source, destination;
};

std::array<FramePiece, 8> FramePieces(std::int16_t W, std::int16_t H) {
  const auto minus = [](std::int16_t a, int b) { return static_cast<std::int16_t>(a - b); };
  return {{
      {{0, 0, kFrame, kFrame}, {0, 0, kFrame, kFrame}},
      {{kFrame, 0, kEdgeLength, kFrame}, {kFrame, 0, minus(W, 2 * kFrame), kFrame}},
      {{kFarX, 0, kFrame, kFrame}, {minus(W, kFrame), 0, kFrame, kFrame}},
      {{kFarX, kFrame, kFrame, kEdgeHeight}, {minus(W, kFrame), kFrame, kFrame, minus(H, 2 * kFrame)}},
      {{kFarX, kFarY, kFrame, kFrame}, {minus(W, kFrame), minus(H, kFrame), kFrame, kFrame}},
      {{kFrame, kFarY, kEdgeLength, kFrame}, {kFrame, minus(H, kFrame), minus(W, 2 * kFrame), kFrame}},
      {{0, kFarY, kFrame, kFrame}, {0, minus(H, kFrame), kFrame, kFrame}},
      {{0, kFrame, kFrame, kEdgeHeight}, {0, kFrame, kFrame, minus(H, 2 * kFrame)}},
  }};
}

}  // namespace

void Command::PaintSkin(Skin picture) {
  using enum ButtonState;
  if (State_ == StateNormal) InvertGradient_ = 0;
  if (State_ == StateHover) InvertGradient_ = -1;
  if (State_ == StateSelected) InvertGradient_ = 0;

  face_.Clear();
  PaintGradient();

  if (const std::optional<Size2D> outer = face_.OuterSizeTwips()) {
    outerWidth_ = static_cast<std::int16_t>(outer->width);
    outerHeight_ = static_cast<std::int16_t>(outer->height);
  }
  for (const FramePiece& piece : FramePieces(outerWidth_, outerHeight_))
    face_.CopySkin(picture, piece.source, piece.destination);
  face_.Refresh();

  if (const std::optional<std::int32_t> labelHeight = face_.LabelHeightTwips()) {
    const float top = (static_cast<float>(outerHeight_) - static_cast<float>(*labelHeight) - 20.0f) / 2.0f;
    face_.PlaceLabel(top, 0, outerWidth_);
  }
}

void Command::PaintGradient() {
  const std::string_view top = InvertGradient_ ? kBottomColour : kTopColour;
  const std::string_view bottom = InvertGradient_ ? kTopColour : kBottomColour;
  const std::optional<Size2D> inner = face_.InnerSizePixels();
  if (!inner) return;

  std::array<GradientVertex, 2> vertices{};
  SetVertexColour(vertices[0], top);
  SetVertexColour(vertices[1], bottom);
  vertices[1].x = inner->width - 1;
  vertices[1].y = inner->height - 1;
  face_.GradientFill(vertices, GradientRect{1, 0});
  face_.Refresh();
}

}  // namespace veloria
