/*
 * Drawn reduces a frame to one span of lit columns per band, and Committed joins those spans with
 * the shown frame's into at most one rectangle a band, then makes the drawn frame the shown one.
 * Committed therefore has to follow the Drawn of the same frame.
 */
#include "platform/wayland/frame_damage.h"

#include <algorithm>
#include <cstddef>

namespace veloria {

void FrameDamage::Drawn(const StretchedRows& frame) {
  drawn_.width = frame.width();
  drawn_.height = frame.height();
  // Rounded up: 50 rows make 3 bands, the last of 2 rows. The start value {width, 0} counts as
  // empty and gives way to the first lit row's span under min and max.
  drawn_.bands.assign(static_cast<std::size_t>((drawn_.height + kBandRows - 1) / kBandRows), Span{drawn_.width, 0});
  const std::vector<ColumnSpan>& rows = frame.rows();
  for (std::size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].Empty()) continue;
    Span& band = drawn_.bands[y / kBandRows];
    band.first = std::min(band.first, rows[y].first);
    band.end = std::max(band.end, rows[y].end);
  }
}

const std::vector<DamageRect>& FrameDamage::Committed() {
  rects_.clear();
  if (!shownKnown_ || shown_.width != drawn_.width || shown_.height != drawn_.height) {
    rects_.push_back({0, 0, drawn_.width, drawn_.height});
  } else {
    for (std::size_t i = 0; i < drawn_.bands.size(); ++i) {
      const int first = std::min(drawn_.bands[i].first, shown_.bands[i].first);
      const int end = std::max(drawn_.bands[i].end, shown_.bands[i].end);
      if (first >= end) continue;  // black in both
      const int top = static_cast<int>(i) * kBandRows;
      rects_.push_back({first, top, end - first, std::min(kBandRows, drawn_.height - top)});
    }
  }
  shown_ = drawn_;  // the bands' storage kept: no allocation a frame
  shownKnown_ = true;
  return rects_;
}

}  // namespace veloria
