/*
 * Cuts the rectangle into runs of neighbouring lit columns, crops each run to its ink and compares
 * the crop with those before it. Characters that share or touch a column merge into one glyph, and
 * a character with an unlit column inside falls into two.
 */
#include "tests/support/glyph_check.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace veloria::testing {

GlyphCheck CheckGlyphs(const Image& shot, int left, int top, int width, int height, int maxInkHeight) {
  auto lit = [&](int x, int y) {
    const std::uint8_t* p = shot.at(x, y);
    return (p[0] + p[1] + p[2]) / 3 > 110;
  };
  auto columnLit = [&](int x) {
    for (int y = top; y < top + height; ++y)
      if (lit(x, y)) return true;
    return false;
  };
  GlyphCheck result;
  std::vector<std::pair<int, std::vector<bool>>> seen;  // width and pixels of each glyph
  for (int x = left; x < left + width;) {
    if (!columnLit(x)) {
      ++x;
      continue;
    }
    const int first = x;
    while (x < left + width && columnLit(x)) ++x;
    const int last = x - 1;
    int inkTop = top + height, inkBottom = top - 1;
    for (int cx = first; cx <= last; ++cx)
      for (int y = top; y < top + height; ++y)
        if (lit(cx, y)) inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
    // Drops specks of at most 2 by 2 pixels, while a stroke one pixel wide and ten high still
    // counts.
    if (last - first < 2 && inkBottom - inkTop < 2) continue;  // a dot, not a glyph
    ++result.glyphs;
    std::vector<bool> pixels;
    for (int y = inkTop; y <= inkBottom; ++y)
      for (int cx = first; cx <= last; ++cx) pixels.push_back(lit(cx, y));
    // The width is kept because the flat pixel list alone cannot tell 2 by 6 from 3 by 4.
    std::pair<int, std::vector<bool>> glyph{last - first + 1, std::move(pixels)};
    const bool repeated = std::find(seen.begin(), seen.end(), glyph) != seen.end();
    seen.push_back(std::move(glyph));
    if (repeated || inkBottom - inkTop + 1 > maxInkHeight) ++result.boxes;
  }
  return result;
}

}  // namespace veloria::testing
