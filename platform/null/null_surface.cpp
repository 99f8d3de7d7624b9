/*
 * Drawing calls are first recorded as they were asked for, then carried out pixel by pixel through
 * SetPixel, which does the clipping for them all. The lists can therefore hold coordinates outside
 * the image.
 */
#include "platform/null/null_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace veloria {

Colour NullSurface::Pixel(int x, int y) const {
  // Unlike SetPixel this has no range check: x and y must lie inside the image.
  const std::uint8_t* p = image.at(x, y);
  return static_cast<Colour>(p[0]) << 16 | static_cast<Colour>(p[1]) << 8 | p[2];
}

void NullSurface::SetPixel(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  std::uint8_t* p = image.at(x, y);
  // The high byte comes first: 0x3366CC is stored as 33, 66, CC.
  p[0] = static_cast<std::uint8_t>(colour >> 16);
  p[1] = static_cast<std::uint8_t>(colour >> 8);
  p[2] = static_cast<std::uint8_t>(colour);
}

void NullSurface::CopyFrom(int x, int y, int width, int height, const Surface& source, int sourceX, int sourceY) {
  copies.push_back({x, y, width, height, &source, sourceX, sourceY});
  const auto& from = dynamic_cast<const NullSurface&>(source);
  const Image copyOfThis = &from == this ? image : Image();  // onto itself: read the pixels as they were
  const Image& before = &from == this ? copyOfThis : from.image;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const int sx = sourceX + column, sy = sourceY + row;
      // Pixels outside the source are skipped, so the target keeps its own there.
      if (sx < 0 || sy < 0 || sx >= before.width || sy >= before.height) continue;
      const std::uint8_t* p = before.at(sx, sy);
      SetPixel(x + column, y + row, static_cast<Colour>(p[0]) << 16 | static_cast<Colour>(p[1]) << 8 | p[2]);
    }
}

void NullSurface::DrawLine(int x0, int y0, int x1, int y1, Colour colour) {
  lines.push_back({x0, y0, x1, y1, colour});
  Stroke(x0, y0, x1, y1, colour);
}

void NullSurface::Stroke(int x0, int y0, int x1, int y1, Colour colour) {
  // One step per pixel of the longer side leaves no gaps: 0,0 to 4,2 takes 4 steps through 1,1 and
  // 2,1 and 3,2.
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    // A line of one point has no steps; this avoids dividing by zero.
    const double t = steps ? static_cast<double>(i) / steps : 0;
    SetPixel(x0 + static_cast<int>(std::lround(t * (x1 - x0))), y0 + static_cast<int>(std::lround(t * (y1 - y0))),
             colour);
  }
}

void NullSurface::DrawFrame(int left, int top, int right, int bottom, Colour colour) {
  frames.push_back({left, top, right, bottom, colour});
  // Stroke, not DrawLine, keeps the sides out of lines. Right and bottom are drawn too, so 0 to 9
  // covers 10 pixels.
  Stroke(left, top, right, top, colour);
  Stroke(right, top, right, bottom, colour);
  Stroke(right, bottom, left, bottom, colour);
  Stroke(left, bottom, left, top, colour);
}

}  // namespace veloria
