// Drawing targets as the host window and the intro use them: a window's client area, or a picture
// with a persistent off-screen image. Positions and sizes are pixels.
#pragma once

#include <cstdint>

namespace veloria {

using Colour = std::uint32_t;  // 0xRRGGBB
inline constexpr Colour kBlack = 0x000000;

class Surface {
 public:
  virtual ~Surface() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // BitBlt with SRCCOPY: the source's width x height pixels from (sourceX, sourceY) to (x, y) here.
  // What lies outside either surface is clipped; a width or height of 0 or less copies nothing.
  virtual void CopyFrom(int x, int y, int width, int height, const Surface& source, int sourceX, int sourceY) = 0;
  // A one-pixel line from (x0, y0) to (x1, y1), both ends drawn.
  virtual void DrawLine(int x0, int y0, int x1, int y1, Colour colour) = 0;
  // A one-pixel rectangle outline through the corners (left, top) and (right, bottom).
  virtual void DrawFrame(int left, int top, int right, int bottom, Colour colour) = 0;
};

}  // namespace veloria
