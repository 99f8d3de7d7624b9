// The dialog's choice marks, shown on its black panel.
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/pictures.h"

namespace veloria::assetgen {
namespace {

constexpr int kSize = 12;

// Captures by value, since the returned function outlives this call. Inset 1 gives a square from 1
// to 11.
auto Square(float inset, float radius) {
  return [=](Point p) { return RoundedBoxDistance(p, inset, inset, kSize - inset, kSize - inset, radius); };
}

}  // namespace

Image EmptyMark() {
  Canvas canvas(kSize, kSize);
  // The full square goes first; the smaller one then covers all but a one-pixel rim.
  canvas.Fill(Square(0, 1.5f), Hex(0xA8A8A8));
  canvas.Fill(Square(1, 0.5f), [](Point p) { return Mix(Hex(0x3A3A3A), Hex(0x5A5A5A), p.y / kSize); });
  return canvas.ToImage();
}

Image ChosenMark() {
  Canvas canvas(kSize, kSize);
  canvas.Fill(Square(0, 1.5f), Hex(0x9CC4FF));
  canvas.Fill(Square(1, 0.5f), [](Point p) { return Mix(Hex(0x5C9CFF), Hex(0x1846B4), p.y / kSize); });
  // Drawn last, so that the gradient shows through the 35% white band.
  canvas.Fill([](Point p) { return RoundedBoxDistance(p, 2, 2, kSize - 2, 5, 1); }, Hex(0xFFFFFF), 0.35f);
  return canvas.ToImage();
}

}  // namespace veloria::assetgen
