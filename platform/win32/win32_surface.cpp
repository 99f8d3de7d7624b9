/*
 * Draws and copies with GDI on a device context that is either a window's or a memory DC with its
 * own bitmap. The drawing code is shared and works on the DC alone; the two kinds of surface
 * differ in how they get and give back that DC. A pen, brush or bitmap selected into a DC is
 * swapped back for the earlier one before it is deleted or the DC goes.
 */
#include "platform/win32/win32_surface.h"

#include <algorithm>
#include <vector>

namespace veloria {
namespace {

// Keeps a copy inside the source: BitBlt would otherwise read what lies beyond its bitmap.
bool ClipToSource(int& x, int& y, int& width, int& height, int& sourceX, int& sourceY, const Surface& source) {
  // A negative source start moves the target by the same amount, so the remaining pixels land
  // where they would have: sourceX -5, x 10 and width 20 become 0, 15 and 15.
  if (sourceX < 0) {
    x -= sourceX;
    width += sourceX;
    sourceX = 0;
  }
  if (sourceY < 0) {
    y -= sourceY;
    height += sourceY;
    sourceY = 0;
  }
  // Must follow the shifts above, as it measures from the corrected start: a width of 15 from a
  // source 12 wide becomes 12. A start beyond the far edge gives a negative width, and so false.
  width = std::min(width, source.Width() - sourceX);
  height = std::min(height, source.Height() - sourceY);
  return width > 0 && height > 0;
}

// A one-pixel pen of the colour selected into the DC for as long as it lives.
class PenIn {
 public:
  // The members are initialised in the order they are declared, so pen_ exists before it is
  // selected.
  PenIn(HDC dc, Colour colour) : dc_(dc), pen_(CreatePen(PS_SOLID, 1, ColourRef(colour))), previous_(SelectObject(dc, pen_)) {}
  ~PenIn() {
    SelectObject(dc_, previous_);
    DeleteObject(pen_);
  }
  // A copy would delete the same pen twice.
  PenIn(const PenIn&) = delete;
  PenIn& operator=(const PenIn&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ previous_;
};

}  // namespace

void DrawImage(HDC dc, const Image& image, int x, int y) {
  if (image.width <= 0 || image.height <= 0) return;
  // 24-bit rows of a DIB are blue, green, red and padded to four bytes.
  const size_t stride = (static_cast<size_t>(image.width) * 3 + 3) & ~size_t{3};
  // A row of 5 pixels has 15 bytes of colour and a stride of 16; the padding byte stays zero.
  std::vector<std::uint8_t> rows(stride * static_cast<size_t>(image.height));
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      const std::uint8_t* rgb = image.at(column, row);
      std::uint8_t* bgr = &rows[stride * static_cast<size_t>(row) + static_cast<size_t>(column) * 3];
      bgr[0] = rgb[2];
      bgr[1] = rgb[1];
      bgr[2] = rgb[0];
    }
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = -image.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(image.width), static_cast<DWORD>(image.height), 0, 0, 0,
                    static_cast<UINT>(image.height), rows.data(), &info, DIB_RGB_COLORS);
}

void Win32Surface::CopyFrom(int x, int y, int width, int height, const Surface& source, int sourceX, int sourceY) {
  // A source that is not a Win32Surface has no DC to copy from, so the call does nothing.
  const auto* from = dynamic_cast<const Win32Surface*>(&source);
  if (!from || !ClipToSource(x, y, width, height, sourceX, sourceY, source)) return;
  BitBlt(dc_, x, y, width, height, from->dc_, sourceX, sourceY, SRCCOPY);
}

void Win32Surface::DrawLine(int x0, int y0, int x1, int y1, Colour colour) {
  PenIn pen(dc_, colour);
  MoveToEx(dc_, x0, y0, nullptr);
  LineTo(dc_, x1, y1);
  // It also makes a line whose two ends are the same point show as one pixel.
  SetPixel(dc_, x1, y1, ColourRef(colour));  // LineTo leaves out the end point
}

// All four edges belong to the frame. Rectangle leaves out its right and bottom edge, hence the
// added 1: left 2 and right 5 cover columns 2 to 5.
void Win32Surface::DrawFrame(int left, int top, int right, int bottom, Colour colour) {
  if (right < left || bottom < top) return;
  PenIn pen(dc_, colour);
  // The null brush leaves the inside of the frame as it was.
  const HGDIOBJ brush = SelectObject(dc_, GetStockObject(NULL_BRUSH));
  Rectangle(dc_, left, top, right + 1, bottom + 1);
  SelectObject(dc_, brush);
}

// The size is 0 x 0 until Resize is called, and until then copies from this canvas are clipped to
// nothing.
Win32WindowCanvas::Win32WindowCanvas(HWND window) : Win32Surface(GetDC(window), 0, 0), window_(window) {}

Win32WindowCanvas::~Win32WindowCanvas() { ReleaseDC(window_, dc_); }

// The bitmap is at least 1 x 1, since a DIB section cannot be empty, while width_ and height_ keep
// the size asked for.
Win32Picture::Win32Picture(int width, int height) : Win32Surface(CreateCompatibleDC(nullptr), width, height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = std::max(width, 1);
  info.bmiHeader.biHeight = -std::max(height, 1);  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);  // zeroed: black
  bits_ = static_cast<const std::uint32_t*>(bits);
  if (bitmap_) previous_ = SelectObject(dc_, bitmap_);
}

Win32Picture::~Win32Picture() {
  if (previous_) SelectObject(dc_, previous_);
  if (bitmap_) DeleteObject(bitmap_);
  DeleteDC(dc_);
}

Colour Win32Picture::Pixel(int x, int y) const {
  // bits_ is null where the bitmap could not be made.
  if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return kBlack;
  GdiFlush();
  // Rows of 32-bit pixels need no padding: in a picture 10 wide, (3, 2) is element 23. The mask
  // drops the unused top byte.
  return bits_[static_cast<size_t>(y) * static_cast<size_t>(std::max(width_, 1)) + static_cast<size_t>(x)] & 0xFFFFFF;
}

}  // namespace veloria
