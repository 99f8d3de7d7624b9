/*
 * Blends coloured shapes into a grid of float pixels and turns the result into bytes. The distance
 * functions tell how far a point lies from a shape's edge; Canvas::Fill turns that into coverage
 * and passes the touched pixels to Over, while AddLight goes through Add. Colour and alpha sit in
 * two parallel arrays that share one index. Rounding to 8 bits waits until ToImage or ToRgba, so
 * overlapping layers blend at full precision.
 */
#include "tools/assetgen/canvas.h"

#include <algorithm>

namespace veloria::assetgen {

float CircleDistance(Point p, Point centre, float radius) {
  return std::hypot(p.x - centre.x, p.y - centre.y) - radius;
}

float EllipseDistance(Point p, Point centre, float rx, float ry) {
  // Scaled circle distance: exact on the axes, close enough elsewhere for small ellipses.
  const float dx = (p.x - centre.x) / rx, dy = (p.y - centre.y) / ry;
  const float k = std::hypot(dx, dy);
  return (k - 1) * std::min(rx, ry);
}

// Measures to a box shrunk by the radius, then takes the radius off again, which rounds the
// corners. For a box from 0 to 12 with radius 1.5, the middle gives -4.5 - 1.5 = -6, its distance
// to the sides. The radius must not exceed half the shorter side.
float RoundedBoxDistance(Point p, float left, float top, float right, float bottom, float radius) {
  const float cx = (left + right) / 2, cy = (top + bottom) / 2;
  const float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
  const float qx = std::fabs(p.x - cx) - hx, qy = std::fabs(p.y - cy) - hy;
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float CapsuleDistance(Point p, Point a, Point b, float radius) {
  const float bx = b.x - a.x, by = b.y - a.y;
  const float length2 = bx * bx + by * by;
  // When a and b coincide, t stays 0 and the capsule becomes a circle.
  float t = length2 > 0 ? ((p.x - a.x) * bx + (p.y - a.y) * by) / length2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(p.x - a.x - bx * t, p.y - a.y - by * t) - radius;
}

Canvas::Canvas(int width, int height, Colour background, float alpha)
    : width_(width), height_(height), colour_(static_cast<size_t>(width) * height, background),
      alpha_(static_cast<size_t>(width) * height, alpha) {}

void Canvas::Over(int x, int y, Colour c, float cover) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const size_t i = Index(x, y);
  const float a0 = alpha_[i];
  // Stored colours are not premultiplied, hence the division by a below. Cover 0.5 over alpha 0.5
  // gives a = 0.75, so the new colour weighs 2/3 and the old 1/3.
  const float a = cover + a0 * (1 - cover);
  if (a <= 0) return;
  const Colour& d = colour_[i];
  colour_[i] = {(c.r * cover + d.r * a0 * (1 - cover)) / a, (c.g * cover + d.g * a0 * (1 - cover)) / a,
                (c.b * cover + d.b * a0 * (1 - cover)) / a};
  alpha_[i] = a;
}

// Alpha stays as it was: light added to a transparent pixel remains transparent.
void Canvas::Add(int x, int y, Colour c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Colour& d = colour_[Index(x, y)];
  d = {std::min(1.0f, d.r + c.r), std::min(1.0f, d.g + c.g), std::min(1.0f, d.b + c.b)};
}

void Canvas::Set(int x, int y, Colour c, float alpha) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  colour_[Index(x, y)] = c;
  alpha_[Index(x, y)] = alpha;
}

namespace {
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Image Canvas::ToImage() const {
  Image image(width_, height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Colour& c = colour_[Index(x, y)];
      std::uint8_t* p = image.at(x, y);
      p[0] = ToByte(c.r);
      p[1] = ToByte(c.g);
      p[2] = ToByte(c.b);
    }
  }
  return image;
}

std::vector<std::uint8_t> Canvas::ToRgba() const {
  std::vector<std::uint8_t> out;
  out.reserve(colour_.size() * 4);
  for (size_t i = 0; i < colour_.size(); ++i) {
    out.push_back(ToByte(colour_[i].r));
    out.push_back(ToByte(colour_[i].g));
    out.push_back(ToByte(colour_[i].b));
    out.push_back(ToByte(alpha_[i]));
  }
  return out;
}

}  // namespace veloria::assetgen
