#include "platform/wayland/frame_damage.h"

#include <algorithm>
#include <cstddef>

#include "platform/wayland/opaque_words.h"

namespace veloria {

void FrameDamage::Drawn(std::uint32_t* words, int width, int height) {
  drawn_.width = std::max(width, 0);
  drawn_.height = std::max(height, 0);
  drawn_.bands.assign(static_cast<std::size_t>((drawn_.height + kBandRows - 1) / kBandRows), Span{drawn_.width, 0});
  for (int y = 0; y < drawn_.height; ++y) {
    const LitWords lit = MakeOpaque(words + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                                    static_cast<std::size_t>(drawn_.width));
    if (lit.first >= lit.end) continue;
    Span& band = drawn_.bands[static_cast<std::size_t>(y / kBandRows)];
    band.first = std::min(band.first, static_cast<int>(lit.first));
    band.end = std::max(band.end, static_cast<int>(lit.end));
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
