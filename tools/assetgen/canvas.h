// A picture being drawn: colours as floats (0 to 1) with coverage, shapes given by signed distance
// functions so that every edge is antialiased the same way on every run.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/image.h"

namespace veloria::assetgen {

struct Colour {
  float r = 0, g = 0, b = 0;
};

// From 0xRRGGBB.
constexpr Colour Hex(std::uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f};
}
inline Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Colour Scale(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }

struct Point {
  float x = 0, y = 0;
};

// The centre of pixel (x, y).
inline Point PixelCentre(int x, int y) { return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}; }

// Signed distances (negative inside), in pixels.
float CircleDistance(Point p, Point centre, float radius);
float EllipseDistance(Point p, Point centre, float rx, float ry);
float RoundedBoxDistance(Point p, float left, float top, float right, float bottom, float radius);
float CapsuleDistance(Point p, Point a, Point b, float radius);

class Canvas {
 public:
  Canvas(int width, int height, Colour background = {}, float alpha = 1);

  int width() const { return width_; }
  int height() const { return height_; }

  // Paints over the picture where distance(p) < 0, with a one-pixel antialiased edge; the colour may
  // vary over the shape. Pixel (x, y) has its centre at (x + 0.5, y + 0.5).
  template <class Distance, class Paint>
  void Fill(Distance distance, Paint paint, float opacity = 1) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const Point p = PixelCentre(x, y);
        const float cover = std::fmin(1.0f, std::fmax(0.0f, 0.5f - distance(p))) * opacity;
        if (cover > 0) Over(x, y, paint(p), cover);
      }
    }
  }
  template <class Distance>
  void Fill(Distance distance, Colour colour, float opacity = 1) {
    Fill(distance, [colour](Point) { return colour; }, opacity);
  }

  // Adds light: intensity(p) times colour, saturating at white.
  template <class Intensity>
  void AddLight(Intensity intensity, Colour colour) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const float k = intensity(PixelCentre(x, y));
        if (k > 0) Add(x, y, Scale(colour, k));
      }
    }
  }

  void Over(int x, int y, Colour c, float cover);
  void Add(int x, int y, Colour c);
  void Set(int x, int y, Colour c, float alpha = 1);

  // 8-bit channels, rounded; the alpha dropped.
  Image ToImage() const;
  // Rows top to bottom, 4 bytes a pixel: red, green, blue, alpha (not premultiplied).
  std::vector<std::uint8_t> ToRgba() const;

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }

  int width_, height_;
  std::vector<Colour> colour_;
  std::vector<float> alpha_;
};

}  // namespace veloria::assetgen
