// The dripping tap of the settings dialog, fourteen frames shown 150 ms each: the tap alone (0), a
// glowing drop forms at the spout, lets go and falls (1 to 3), strikes the surface and spreads a ripple
// while a small splash rises and falls back (4 to 10), the ripple fades (11, 12), the tap alone (13).
#include <algorithm>
#include <cmath>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/pictures.h"

namespace veloria::assetgen {
namespace {

constexpr int kWidth = 145, kHeight = 208;
constexpr int kFrames = 14;

// Where things stand: the spout's mouth and the surface the drop strikes.
constexpr float kSpoutX = 66, kMouthY = 75;
constexpr float kSurfaceY = 184;
constexpr float kPerspective = 0.26f;  // a ripple's height over its width, seen from above the surface

const Colour kCyan = Hex(0x38E4FF);
const Colour kCyanCore = Hex(0xD8FCFF);

// Brushed chrome across a cylinder: t runs from 0 to 1 across it, the light from the upper left.
Colour Chrome(float t) {
  const float shine = std::exp(-std::pow((t - 0.28f) / 0.12f, 2.0f));
  const float body = 0.30f + 0.45f * std::sin(3.14159f * std::clamp(t, 0.0f, 1.0f));
  const float rim = 0.12f * std::exp(-std::pow((t - 0.9f) / 0.06f, 2.0f));  // light thrown back from below
  return Mix(Scale(Hex(0x8C96A4), body + rim), Hex(0xFFFFFF), std::min(1.0f, shine * 0.9f));
}

Colour Wood(Point p, float top, float bottom) {
  const float t = (p.y - top) / (bottom - top);
  const float grain = 0.5f + 0.5f * std::sin(p.x * 0.55f + 2.2f * std::sin(p.y * 0.9f + p.x * 0.08f));
  Colour c = Mix(Hex(0x9A5A28), Hex(0x5E3214), grain * 0.6f);
  c = Scale(c, 1.25f - 0.75f * t);  // lit from above
  const float shine = std::exp(-std::pow((t - 0.25f) / 0.12f, 2.0f));
  return Mix(c, Hex(0xFFD6A0), shine * 0.35f);
}

void DrawTap(Canvas& canvas) {
  // The plate on the wall at the right edge, then the pipe coming out of it.
  canvas.Fill([](Point p) { return RoundedBoxDistance(p, 130, 20, 150, 60, 3); },
              [](Point p) { return Scale(Chrome((p.x - 130) / 20), 0.8f); });
  canvas.Fill([](Point p) { return RoundedBoxDistance(p, 64, 30, 134, 48, 9); },
              [](Point p) { return Chrome((p.y - 30) / 18); });
  // The spout turns down out of the pipe's end and widens a little at its mouth.
  canvas.Fill([](Point p) { return RoundedBoxDistance(p, kSpoutX - 8, 34, kSpoutX + 8, kMouthY - 3, 8); },
              [](Point p) { return Chrome((p.x - (kSpoutX - 8)) / 16); });
  canvas.Fill([](Point p) { return RoundedBoxDistance(p, kSpoutX - 9.5f, kMouthY - 7, kSpoutX + 9.5f, kMouthY, 2); },
              [](Point p) { return Scale(Chrome((p.x - (kSpoutX - 9.5f)) / 19), 0.9f); });
  // The dark opening of the mouth, seen from just above.
  canvas.Fill([](Point p) { return EllipseDistance(p, {kSpoutX, kMouthY - 0.5f}, 6.5f, 1.2f); }, Hex(0x0C1014));
  // The valve: a chrome stem and a wooden cross handle with a chrome cap.
  canvas.Fill([](Point p) { return RoundedBoxDistance(p, 98, 16, 110, 34, 2); },
              [](Point p) { return Chrome((p.x - 98) / 12); });
  canvas.Fill([](Point p) { return RoundedBoxDistance(p, 93, 27, 115, 33, 2); },
              [](Point p) { return Chrome((p.y - 27) / 6); });
  canvas.Fill([](Point p) { return RoundedBoxDistance(p, 78, 7, 130, 19, 6); }, [](Point p) { return Wood(p, 7, 19); });
  canvas.Fill([](Point p) { return CircleDistance(p, {104, 12.5f}, 3.5f); },
              [](Point p) { return Chrome((p.x - 100.5f) / 7); });
}

// A glowing shape: a bright core with a soft cyan halo around it.
template <class Distance>
void Glow(Canvas& canvas, Distance distance, float strength, float halo = 5) {
  canvas.AddLight(
      [&](Point p) {
        const float d = std::max(0.0f, distance(p));
        return strength * 0.85f * std::exp(-(d * d) / (halo * halo));
      },
      kCyan);
  canvas.AddLight(
      [&](Point p) {
        const float d = distance(p);
        return strength * std::clamp(0.5f - d, 0.0f, 1.0f) * 0.8f;
      },
      kCyanCore);
}

// A drop: round at the bottom, drawn out to a point above by stretch.
float DropDistance(Point p, Point centre, float radius, float stretch) {
  const float d = CircleDistance(p, centre, radius);
  if (stretch <= 0) return d;
  return std::min(d, CapsuleDistance(p, {centre.x, centre.y - stretch}, centre, radius * 0.45f));
}

// A ripple on the surface: a thin ellipse, brighter at its front edge than at its back.
void Ripple(Canvas& canvas, float radius, float strength) {
  if (radius <= 0 || strength <= 0) return;
  const float ry = radius * kPerspective;
  canvas.AddLight(
      [&](Point p) {
        const float d = std::fabs(EllipseDistance(p, {kSpoutX, kSurfaceY}, radius, ry)) - 0.6f;
        const float front = 0.55f + 0.45f * std::clamp((p.y - kSurfaceY) / ry, -1.0f, 1.0f);
        const float core = std::clamp(0.5f - d, 0.0f, 1.0f);
        const float halo = std::exp(-std::pow(std::max(0.0f, d) / 3.0f, 2.0f)) * 0.55f;
        return strength * front * (core * 0.9f + halo);
      },
      kCyan);
}

// What happens in each frame: the drop (none when its radius is 0), the splash droplet, the rings.
struct FrameContent {
  float dropY = 0, dropRadius = 0, dropStretch = 0;
  float splashHeight = 0, splashRadius = 0;  // the droplet thrown up from the middle of the ripple
  float jet = 0;                             // height of the column the droplet rises on
  float crown = 0;                           // the low crown of spray right after the strike
  float streak = 0;                          // length of the faint trail above a falling drop
  float rings[2] = {0, 0};
  float ringStrength[2] = {0, 0};
};

FrameContent Content(int frame) {
  FrameContent c;
  switch (frame) {
    case 1: c.dropY = kMouthY + 2.5f; c.dropRadius = 3.2f; break;
    case 2: c.dropY = kMouthY + 9; c.dropRadius = 4.2f; c.dropStretch = 8; break;
    case 3: c.dropY = 132; c.dropRadius = 3.8f; c.dropStretch = 6; c.streak = 22; break;
    case 4: c.crown = 1; c.rings[0] = 9; c.ringStrength[0] = 1; break;
    case 5: c.crown = 0.6f; c.jet = 10; c.splashHeight = 13; c.splashRadius = 2.6f; c.rings[0] = 19; c.ringStrength[0] = 1; break;
    case 6: c.jet = 7; c.splashHeight = 24; c.splashRadius = 2.8f; c.rings[0] = 28; c.rings[1] = 10; c.ringStrength[0] = 1; c.ringStrength[1] = 0.8f; break;
    case 7: c.splashHeight = 28; c.splashRadius = 2.6f; c.rings[0] = 36; c.rings[1] = 18; c.ringStrength[0] = 0.95f; c.ringStrength[1] = 0.85f; break;
    case 8: c.splashHeight = 18; c.splashRadius = 2.4f; c.rings[0] = 43; c.rings[1] = 26; c.ringStrength[0] = 0.9f; c.ringStrength[1] = 0.8f; break;
    case 9: c.splashHeight = 5; c.splashRadius = 2; c.rings[0] = 49; c.rings[1] = 33; c.ringStrength[0] = 0.8f; c.ringStrength[1] = 0.75f; break;
    case 10: c.crown = 0.35f; c.rings[0] = 54; c.rings[1] = 39; c.ringStrength[0] = 0.7f; c.ringStrength[1] = 0.65f; break;
    case 11: c.rings[0] = 58; c.rings[1] = 44; c.ringStrength[0] = 0.45f; c.ringStrength[1] = 0.45f; break;
    case 12: c.rings[0] = 61; c.rings[1] = 48; c.ringStrength[0] = 0.2f; c.ringStrength[1] = 0.22f; break;
    default: break;  // 0 and 13: the tap alone
  }
  return c;
}

void DrawWater(Canvas& canvas, const FrameContent& c) {
  for (int i = 0; i < 2; ++i) Ripple(canvas, c.rings[i], c.ringStrength[i]);
  if (c.dropRadius > 0) {
    const Point centre{kSpoutX, c.dropY};
    Glow(canvas, [&](Point p) { return DropDistance(p, centre, c.dropRadius, c.dropStretch); }, 1, 5);
    if (c.streak > 0) {
      const Point from{kSpoutX, c.dropY - c.dropStretch - c.streak}, to{kSpoutX, c.dropY - c.dropStretch};
      Glow(canvas, [&](Point p) { return CapsuleDistance(p, from, to, 0.6f); }, 0.25f, 3);
    }
  }
  if (c.jet > 0) {
    const Point base{kSpoutX, kSurfaceY}, top{kSpoutX, kSurfaceY - c.jet};
    Glow(canvas, [&](Point p) { return CapsuleDistance(p, base, top, 1.3f); }, 0.8f, 3);
  }
  if (c.crown > 0) {
    // Spray thrown out low to both sides of the strike.
    const float spread[] = {-9, -5, 5, 9};
    const float lift[] = {4, 7, 7, 4};
    for (int i = 0; i < 4; ++i) {
      const Point at{kSpoutX + spread[i] * (1.6f - c.crown * 0.6f), kSurfaceY - lift[i] * c.crown};
      Glow(canvas, [&](Point p) { return CircleDistance(p, at, 1.1f); }, c.crown, 2.5f);
    }
    Glow(canvas, [&](Point p) { return EllipseDistance(p, {kSpoutX, kSurfaceY}, 6 * c.crown + 2, 2); }, c.crown, 4);
  }
  if (c.splashRadius > 0) {
    const Point at{kSpoutX, kSurfaceY - c.splashHeight};
    Glow(canvas, [&](Point p) { return CircleDistance(p, at, c.splashRadius); }, 1, 4);
  }
}

}  // namespace

std::vector<Image> TapFrames() {
  std::vector<Image> frames;
  for (int frame = 0; frame < kFrames; ++frame) {
    Canvas canvas(kWidth, kHeight);
    DrawTap(canvas);
    DrawWater(canvas, Content(frame));  // light added over the tap: the drop shines on the chrome
    frames.push_back(canvas.ToImage());
  }
  return frames;
}

}  // namespace veloria::assetgen
