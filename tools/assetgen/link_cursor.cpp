// The link label's pointer: a pointing hand, white with a black outline, its index fingertip on the
// hot spot (12, 10).
#include <array>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/pictures.h"

namespace veloria::assetgen {
namespace {

constexpr int kSize = 32;

// The hand's white area, as shapes in pixel coordinates.
float HandDistance(Point p) {
  const std::array<float, 8> shapes{
      CapsuleDistance(p, {13, 12}, {13, 22}, 1.2f),  // index finger, pointing up
      CapsuleDistance(p, {16, 17}, {16, 22}, 1.2f),
      CapsuleDistance(p, {19, 18}, {19, 22}, 1.2f),
      CapsuleDistance(p, {22, 19}, {22, 23}, 1.2f),
      RoundedBoxDistance(p, 12, 21, 24, 29, 3),  // palm
      CapsuleDistance(p, {9.5f, 19.5f}, {12.5f, 24.5f}, 1.3f),  // thumb
      RoundedBoxDistance(p, 14, 26, 23, 30, 1),  // wrist
      RoundedBoxDistance(p, 12, 22, 14, 26, 0),  // the thumb joins the palm
  };
  float d = shapes[0];
  for (float s : shapes) d = std::min(d, s);
  return d;
}

}  // namespace

RgbaImage LinkCursor() {
  std::array<std::array<bool, kSize>, kSize> white{};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) white[y][x] = HandDistance(PixelCentre(x, y)) < 0;
  }
  auto isWhite = [&](int x, int y) { return x >= 0 && y >= 0 && x < kSize && y < kSize && white[y][x]; };
  Canvas canvas(kSize, kSize, {}, 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      if (white[y][x]) {
        canvas.Set(x, y, Hex(0xFFFFFF));
      } else if (isWhite(x - 1, y) || isWhite(x + 1, y) || isWhite(x, y - 1) || isWhite(x, y + 1)) {
        canvas.Set(x, y, Hex(0x000000));  // the outline
      }
    }
  }
  return {kSize, kSize, canvas.ToRgba()};
}

}  // namespace veloria::assetgen
