// The preview window's picture: what the scene looks like in warm colours, broad soft rays of red,
// orange and yellow light fanning out from the centre to the edges on black.
#include <cmath>

#include "core/random.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/pictures.h"

namespace veloria::assetgen {

Image PreviewPicture() {
  constexpr int kWidth = 152, kHeight = 112;
  constexpr float kTurn = 6.2831853f;
  const Point centre{kWidth / 2.0f, kHeight / 2.0f};
  const Colour warm[] = {Hex(0xFF2A10), Hex(0xFF6A18), Hex(0xFF9A20), Hex(0xFFD040)};
  Randomizer random;
  random.Seed(1.5);  // a fixed seed: the same picture on every run
  Canvas canvas(kWidth, kHeight);
  constexpr int kRays = 13;
  for (int i = 0; i < kRays; ++i) {
    const float angle = kTurn * (static_cast<float>(i) + static_cast<float>(random.Next()) * 0.5f) / kRays;
    const float width = 0.07f + static_cast<float>(random.Next()) * 0.07f;
    const float strength = 0.55f + static_cast<float>(random.Next()) * 0.5f;
    const Colour colour = warm[static_cast<int>(random.Next() * 4)];
    canvas.AddLight(
        [&](Point p) {
          const float dx = p.x - centre.x, dy = p.y - centre.y;
          const float r = std::hypot(dx, dy);
          const float delta = std::remainder(std::atan2(dy, dx) - angle, kTurn);
          // A ray is a soft streak, broadening towards the edge, brightest a little way out.
          const float w = width * (1 + r / 70);
          const float across = std::exp(-(delta * delta) / (w * w));
          return strength * across * across * (1 - std::exp(-r / 12)) * std::exp(-r / 120);
        },
        colour);
  }
  // The light gathers where the rays meet.
  canvas.AddLight(
      [&](Point p) {
        const float r = std::hypot(p.x - centre.x, p.y - centre.y);
        return 0.8f * std::exp(-r * r / 40);
      },
      Hex(0xFFD890));
  return canvas.ToImage();
}

}  // namespace veloria::assetgen
