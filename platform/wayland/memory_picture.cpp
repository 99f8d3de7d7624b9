/*
 * Keeps a picture as one block of words, row after row, and draws by writing them directly. Copies
 * are clipped as a rectangle up front, lines pixel by pixel in Plot. Resize, CopyFrom and DrawLine
 * each end by counting a change, but a copy that is clipped away entirely counts none.
 */
#include "platform/wayland/memory_picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace veloria {

MemoryPicture::MemoryPicture(int width, int height) : width_(0), height_(0) { Resize(width, height); }

void MemoryPicture::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  words_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), kBlack);
  Changed();
}

void MemoryPicture::CopyFrom(int x, int y, int width, int height, const Surface& source, int sourceX, int sourceY) {
  const auto* from = dynamic_cast<const MemoryPicture*>(&source);
  if (!from) return;
  // Clipped to both pictures: what lies outside either is left out on both sides alike.
  const int left = std::max({0, -x, -sourceX}), top = std::max({0, -y, -sourceY});
  // The four bounds are offsets into the requested rectangle, so one set serves both sides: with x
  // = -3 and sourceX = 0, left is 3 and source column 3 lands in column 0.
  const int right = std::min({width, width_ - x, from->width_ - sourceX});
  const int bottom = std::min({height, height_ - y, from->height_ - sourceY});
  if (right <= left || bottom <= top) return;
  const size_t bytes = static_cast<size_t>(right - left) * sizeof(std::uint32_t);
  // Onto itself rows may overlap: copy them in the order that reads each before it is written.
  const bool upwards = from == this && y > sourceY;
  for (int i = 0; i < bottom - top; ++i) {
    const int row = upwards ? bottom - 1 - i : top + i;
    // memmove, since within one picture the two spans can overlap when y equals sourceY.
    std::memmove(Row(y + row) + x + left, from->Row(sourceY + row) + sourceX + left, bytes);
  }
  Changed();
}

void MemoryPicture::Plot(int x, int y, Colour colour) {
  if (x >= 0 && y >= 0 && x < width_ && y < height_) Row(y)[x] = colour & 0xFFFFFF;
}

void MemoryPicture::DrawLine(int x0, int y0, int x1, int y1, Colour colour) {
  // Bresenham's steps, both ends drawn.
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
  // From (0, 0) to (2, 1), dx is 2, dy is -1 and error starts at 1: the first step moves both
  // ways, the second only in x, which plots (0, 0), (1, 1) and (2, 1).
  for (int error = dx + dy;;) {
    Plot(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y0 += stepY;
    }
  }
  Changed();
}

void MemoryPicture::DrawFrame(int left, int top, int right, int bottom, Colour colour) {
  DrawLine(left, top, right, top, colour);
  DrawLine(right, top, right, bottom, colour);
  DrawLine(right, bottom, left, bottom, colour);
  DrawLine(left, bottom, left, top, colour);
}

}  // namespace veloria
