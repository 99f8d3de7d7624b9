// A surface in memory: rows of words 0x00RRGGBB, the layout of wl_shm's XRGB8888, so that a
// window's contents go into a shared buffer with one copy. Pictures, the desktop snapshot and
// the windows' contents on Wayland are all of this kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/surface.h"

namespace veloria {

class MemoryPicture final : public Surface {
 public:
  MemoryPicture(int width, int height);  // all black

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // The source must be a MemoryPicture (anything else copies nothing); it may be this one.
  void CopyFrom(int x, int y, int width, int height, const Surface& source, int sourceX, int sourceY) override;
  void DrawLine(int x0, int y0, int x1, int y1, Colour colour) override;
  void DrawFrame(int left, int top, int right, int bottom, Colour colour) override;

  // Changes size; the pixels become black.
  void Resize(int width, int height);
  std::uint32_t* Row(int y) { return &words_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)]; }
  const std::uint32_t* Row(int y) const {
    return &words_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
  }
  Colour Pixel(int x, int y) const { return Row(y)[x]; }
  // Counts every change of the pixels, so that a window sees that it has something new to show.
  std::uint64_t Changes() const { return changes_; }
  void Changed() { ++changes_; }

 private:
  void Plot(int x, int y, Colour colour);

  int width_, height_;
  std::vector<std::uint32_t> words_;
  std::uint64_t changes_ = 0;
};

}  // namespace veloria
