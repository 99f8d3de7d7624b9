// Telling real glyphs from the boxes that a font without the characters draws, in a screenshot of
// light text on a dark ground.
#pragma once

#include "core/image.h"

namespace veloria::testing {

struct GlyphCheck {
  int glyphs = 0;  // runs of lit columns big enough to be a character
  int boxes = 0;   // of those, the ones that look like the stand-in box of a missing character
};

// Looks at the rectangle, which must hold different characters only. A missing character is drawn
// as the same box each time, or as a box taller than the font: a glyph whose pixels equal an
// earlier one's, or whose ink is more than maxInkHeight pixels high (a 9.75 pt glyph is at most 16),
// counts as a box.
GlyphCheck CheckGlyphs(const Image& shot, int left, int top, int width, int height, int maxInkHeight = 16);

}  // namespace veloria::testing
