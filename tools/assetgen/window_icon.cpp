// The window icon: a dark round window on the night with light trails fanning out of its middle,
// drawn at each size from the same shapes so that the small icons stay sharp.
#include <cmath>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/pictures.h"

namespace veloria::assetgen {

RgbaImage WindowIcon(int size) {
  const float s = static_cast<float>(size);
  const Point centre{s / 2, s / 2};
  Canvas canvas(size, size, {}, 0);
  auto disc = [&](Point p) { return CircleDistance(p, centre, s / 2 - 0.5f); };
  canvas.Fill(disc, Hex(0x5A6E9C));
  canvas.Fill([&](Point p) { return CircleDistance(p, centre, s / 2 - 0.5f - s / 24); },
              [&](Point p) { return Mix(Hex(0x0A1030), Hex(0x000008), std::hypot(p.x - centre.x, p.y - centre.y) / (s / 2)); });
  struct Ray {
    float angle;
    Colour colour;
  };
  const Ray rays[] = {{-2.6f, Hex(0xFF5020)}, {-1.9f, Hex(0xFFA030)}, {-1.2f, Hex(0xFFE060)}, {-0.4f, Hex(0x60E0FF)},
                      {0.5f, Hex(0xFF7028)}, {1.4f, Hex(0xFFC848)}, {2.3f, Hex(0x50A0FF)}};
  for (const Ray& ray : rays) {
    canvas.AddLight(
        [&](Point p) {
          const float dx = p.x - centre.x, dy = p.y - centre.y;
          const float r = std::hypot(dx, dy) / (s / 2);
          if (r > 0.94f) return 0.0f;
          float delta = std::remainder(std::atan2(dy, dx) - ray.angle, 6.2831853f);
          const float width = 0.16f + 0.1f * r;
          return std::exp(-(delta * delta) / (width * width)) * std::min(1.0f, r * 2.5f) * (1.1f - r);
        },
        ray.colour);
  }
  canvas.AddLight(
      [&](Point p) {
        const float r = std::hypot(p.x - centre.x, p.y - centre.y) / (s / 2);
        return std::exp(-r * r * 40) * 1.2f;
      },
      Hex(0xFFFFFF));
  return {size, size, canvas.ToRgba()};
}

}  // namespace veloria::assetgen
