// The null platform's pictures and window canvases: pixels in memory, drawn and copied with the
// platform's clipping, and the list of what was drawn, so that a test can look at both.
#pragma once

#include <vector>

#include "core/image.h"
#include "platform/surface.h"

namespace veloria {

struct StripCopy {
  int x, y, width, height;
  const Surface* source;
  int sourceX, sourceY;
  friend bool operator==(const StripCopy&, const StripCopy&) = default;
};

struct Line {
  int x0, y0, x1, y1;
  Colour colour;
  friend bool operator==(const Line&, const Line&) = default;
};

class NullSurface final : public Surface {
 public:
  NullSurface(int width, int height) : image(width, height) {}

  Image image;
  std::vector<StripCopy> copies;
  std::vector<Line> lines;
  std::vector<Line> frames;

  int Width() const override { return image.width; }
  int Height() const override { return image.height; }
  Colour Pixel(int x, int y) const;
  void SetPixel(int x, int y, Colour colour);

  // Copies from another NullSurface (or this one: the pixels as they were before).
  void CopyFrom(int x, int y, int width, int height, const Surface& source, int sourceX, int sourceY) override;
  void DrawLine(int x0, int y0, int x1, int y1, Colour colour) override;
  void DrawFrame(int left, int top, int right, int bottom, Colour colour) override;

 private:
  void Stroke(int x0, int y0, int x1, int y1, Colour colour);  // both ends drawn
};

}  // namespace veloria
