/*
 * Measures and draws windowless label text with GDI, using fonts made here for the screen's
 * resolution. Drawing and measuring both borrow the caller's device context and put the previous
 * font back, so neither leaves its font selected. A label sized to its text is measured by
 * LabelExtent first, and the box goes to DrawLabel.
 */
#include "platform/win32/label_win32.h"

#include <algorithm>
#include <cmath>

#include "platform/win32/font_face_win32.h"
#include "platform/win32/utf16.h"

namespace veloria {

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

FontHandle CreateToolkitFont(const Font& font) {
  const int dpi = ScreenDpi();
  LOGFONTW description{};
  // A negative height asks for the character height instead of the cell height: 9.75 points at 144
  // dots per inch give 19.5, stored as -20.
  description.lfHeight = -static_cast<LONG>(std::lround(font.points * dpi / 72.0));
  description.lfWeight = font.weight;
  description.lfItalic = font.italic;
  description.lfUnderline = font.underline;
  description.lfStrikeOut = font.strikethrough;
  description.lfCharSet = static_cast<BYTE>(font.charset);
  description.lfOutPrecision = OUT_DEFAULT_PRECIS;
  description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  description.lfQuality = DEFAULT_QUALITY;
  description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  SetFace(description, Utf16(font.face));
  // Must come after the height and the character set are filled in, as JapaneseFace chooses by
  // them.
  if (description.lfCharSet == SHIFTJIS_CHARSET) SetFace(description, JapaneseFace(description));
  return FontHandle(CreateFontIndirectW(&description));
}

void DrawLabel(HDC dc, const std::string& text, const RECT& box, const LabelLook& look) {
  const std::wstring wide = Utf16(text);
  const HGDIOBJ previousFont = look.font ? SelectObject(dc, look.font) : nullptr;
  const int previousMode = SetBkMode(dc, TRANSPARENT);
  const UINT format = look.format | DT_TOP | DT_NOPREFIX;
  RECT place = box;
  if (look.enabled) {
    SetTextColor(dc, look.colour);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &place, format);
  } else {
    // Greyed: the highlight one pixel down and right, the shadow colour over it.
    OffsetRect(&place, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &place, format);
    // Starts again from the caller's box, which undoes the shift by one pixel.
    place = box;
    SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &place, format);
  }
  SetBkMode(dc, previousMode);
  if (previousFont) SelectObject(dc, previousFont);
}

RECT LabelExtent(HDC dc, const std::string& text, HFONT font, int x, int y) {
  const std::wstring wide = Utf16(text);
  const HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  if (previous) SelectObject(dc, previous);
  // At least the font's cell height, so that an empty text keeps a line's height at width 0.
  return RECT{x, y, x + size.cx, y + std::max<LONG>(size.cy, metrics.tmHeight)};
}

}  // namespace veloria
