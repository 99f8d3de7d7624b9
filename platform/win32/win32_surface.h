// Surfaces on Windows: a window's client area drawn on straight through its DC, or a picture with
// a persistent image, a memory DC holding a bitmap of its size. Copies are BitBlt with SRCCOPY.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/image.h"
#include "platform/surface.h"

namespace veloria {

inline COLORREF ColourRef(Colour colour) { return RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF); }

// The image at its own size with its top-left corner at (x, y).
void DrawImage(HDC dc, const Image& image, int x, int y);

class Win32Surface : public Surface {
 public:
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void CopyFrom(int x, int y, int width, int height, const Surface& source, int sourceX, int sourceY) override;
  void DrawLine(int x0, int y0, int x1, int y1, Colour colour) override;
  void DrawFrame(int left, int top, int right, int bottom, Colour colour) override;

  HDC dc() const { return dc_; }

 protected:
  Win32Surface(HDC dc, int width, int height) : dc_(dc), width_(width), height_(height) {}
  HDC dc_;
  int width_, height_;
};

// A window's client area; what is drawn is gone at the next repaint.
class Win32WindowCanvas final : public Win32Surface {
 public:
  explicit Win32WindowCanvas(HWND window);
  ~Win32WindowCanvas() override;
  Win32WindowCanvas(const Win32WindowCanvas&) = delete;
  Win32WindowCanvas& operator=(const Win32WindowCanvas&) = delete;
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
  }

 private:
  HWND window_;
};

// A picture with a persistent image: a 32-bit DIB section in a memory DC, black at first.
class Win32Picture final : public Win32Surface {
 public:
  Win32Picture(int width, int height);
  ~Win32Picture() override;
  Win32Picture(const Win32Picture&) = delete;
  Win32Picture& operator=(const Win32Picture&) = delete;

  // The colour at (x, y) as 0xRRGGBB, after the drawing so far has been flushed.
  Colour Pixel(int x, int y) const;

 private:
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  const std::uint32_t* bits_ = nullptr;  // rows top to bottom, 0x00RRGGBB
};

}  // namespace veloria
