// Button skins: only the outer 4-pixel ring of a skin is ever copied to the screen, so a skin is a
// stack of four one-pixel rings (layer 0 the outermost), each coloured by side and by the position
// along that side. The outline's corners are rounded with blended pixels; the rings inside it follow
// the rounding.
#include <functional>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/pictures.h"

namespace veloria::assetgen {
namespace {

constexpr int kWidth = 64, kHeight = 25, kRings = 4;

enum class Side { Top, Bottom, Left, Right };

// Colour of a ring pixel on a side; t runs from 0 to 1 along the side (left to right, top to bottom).
using RingColour = std::function<Colour(Side, float)>;

struct SkinLayers {
  const char* name;
  RingColour rings[kRings];
  int outline;  // which ring is the rounded outline
};

RingColour Solid(std::uint32_t rgb) {
  return [c = Hex(rgb)](Side, float) { return c; };
}

// Top colour along the top, bottom colour along the bottom, blending from one to the other down the sides.
RingColour TopToBottom(std::uint32_t top, std::uint32_t bottom) {
  return [a = Hex(top), b = Hex(bottom)](Side side, float t) {
    switch (side) {
      case Side::Top: return a;
      case Side::Bottom: return b;
      default: return Mix(a, b, t);
    }
  };
}

// One colour range on the top and left sides, another on the right and bottom sides, each running
// along its side.
RingColour LitAndShaded(std::uint32_t litFrom, std::uint32_t litTo, std::uint32_t shadedFrom, std::uint32_t shadedTo) {
  return [=](Side side, float t) {
    const bool lit = side == Side::Top || side == Side::Left;
    return lit ? Mix(Hex(litFrom), Hex(litTo), t) : Mix(Hex(shadedFrom), Hex(shadedTo), t);
  };
}

RingColour BySide(std::uint32_t top, std::uint32_t left, std::uint32_t rightAndBottom) {
  return [=](Side side, float) {
    switch (side) {
      case Side::Top: return Hex(top);
      case Side::Left: return Hex(left);
      default: return Hex(rightAndBottom);
    }
  };
}

constexpr std::uint32_t kOutline = 0x003C74;

RingColour BeigeEdge() { return LitAndShaded(0xDCD6C2, 0xE2DECB, 0xF0EEE0, 0xFAFAF6); }

std::vector<SkinLayers> Skins() {
  const RingColour normalFace = TopToBottom(0xF3F3EE, 0xD5CFC3);
  const SkinLayers highlight{"skin-highlight.bmp",
                             {BeigeEdge(), Solid(kOutline), TopToBottom(0xFFF0CF, 0xF8B330), TopToBottom(0xFDD889, 0xE59700)},
                             1};
  SkinLayers highlightSelect = highlight;
  highlightSelect.name = "skin-highlight-select.bmp";
  return {
      {"skin-normal.bmp", {BeigeEdge(), Solid(kOutline), normalFace, normalFace}, 1},
      highlight,
      highlightSelect,
      {"skin-selected.bmp",
       {BeigeEdge(), Solid(kOutline), TopToBottom(0xCEE7FF, 0x6982EE), TopToBottom(0xCEE7FF, 0x6982EE)},
       1},
      {"skin-pressed.bmp",
       {Solid(0xECE9D8), LitAndShaded(0xDCD6C2, 0xE2DECB, 0xF4F3EE, 0xFCFCFA), Solid(kOutline),
        BySide(0xD1CCC0, 0xD7D4CA, 0xE6E3DA)},
       2},
      {"skin-disable.bmp", {Solid(0xECE9D8), Solid(0xC9C7BA), Solid(0xF5F4EA), Solid(0xF5F4EA)}, 1},
  };
}

// The side of the ring of inset k that pixel (x, y) lies on, and its position along that side.
std::pair<Side, float> Place(int k, int x, int y) {
  const int right = kWidth - 1 - k, bottom = kHeight - 1 - k;
  const int fromTop = y - k, fromBottom = bottom - y, fromLeft = x - k, fromRight = right - x;
  const float along = static_cast<float>(x - k) / static_cast<float>(right - k);
  const float down = static_cast<float>(y - k) / static_cast<float>(bottom - k);
  const int nearest = std::min(std::min(fromTop, fromBottom), std::min(fromLeft, fromRight));
  if (nearest == fromTop) return {Side::Top, along};
  if (nearest == fromBottom) return {Side::Bottom, along};
  if (nearest == fromLeft) return {Side::Left, down};
  return {Side::Right, down};
}

Image Paint(const SkinLayers& skin) {
  Canvas canvas(kWidth, kHeight);
  // The middle shows the button's own gradient on screen; the skin carries the same for a preview.
  const RingColour middle = TopToBottom(0xFFFFFF, 0xC6C5D7);
  for (int k = 0; k <= kRings; ++k) {
    const RingColour& colour = k < kRings ? skin.rings[k] : middle;
    const float radius = k < skin.outline ? 0.0f : std::max(0.0f, 3.0f - static_cast<float>(k - skin.outline));
    const float inset = static_cast<float>(k);
    auto box = [=](Point p) { return RoundedBoxDistance(p, inset, inset, kWidth - inset, kHeight - inset, radius); };
    auto paint = [&](Point p) {
      const auto [side, t] = Place(k, static_cast<int>(p.x), static_cast<int>(p.y));
      return k < kRings ? colour(side, t) : middle(Side::Left, static_cast<float>(p.y - kRings) / (kHeight - 2 * kRings - 1));
    };
    canvas.Fill(box, paint);
  }
  return canvas.ToImage();
}

}  // namespace

std::vector<NamedImage> ButtonSkins() {
  std::vector<NamedImage> out;
  for (const SkinLayers& skin : Skins()) out.push_back({skin.name, Paint(skin)});
  return out;
}

}  // namespace veloria::assetgen
