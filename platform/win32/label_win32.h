// Labels as the toolkit draws them on Windows: windowless text on the container's own image,
// with a transparent background; a disabled label's text is drawn greyed and embossed.
#pragma once

#include <windows.h>

#include <string>

#include "platform/font.h"
#include "platform/win32/picture_assets_win32.h"

namespace veloria {

// The screen's dots per inch (LOGPIXELSY; 96 when it cannot be read). The program is DPI-aware,
// so its windows are laid out at this resolution.
int ScreenDpi();

// The font at the screen's resolution (9.75 pt is 13 px at 96 dots per inch). Where the face is
// missing, a Japanese font takes a face that holds Latin and Japanese glyphs alike
// (JapaneseFace); other fonts take the font mapper's substitute with the character set.
FontHandle CreateToolkitFont(const Font& font);

struct LabelLook {
  HFONT font = nullptr;
  COLORREF colour = RGB(0, 0, 0);
  UINT format = DT_LEFT | DT_SINGLELINE;  // DrawText's alignment and line breaking
  bool enabled = true;
};

// Draws the UTF-8 text at the top of the box, transparent over what is there.
void DrawLabel(HDC dc, const std::string& text, const RECT& box, const LabelLook& look);

// The box that a label sized to its text takes at (x, y).
RECT LabelExtent(HDC dc, const std::string& text, HFONT font, int x, int y);

}  // namespace veloria
