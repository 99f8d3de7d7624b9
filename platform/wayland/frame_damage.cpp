#include "platform/wayland/frame_damage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace veloria {
namespace {

constexpr std::size_t kChunk = 32;  // bytes tested at once for any lit one

bool AnyLit(const std::uint8_t* bytes) {
  std::uint64_t words[kChunk / 8];
  std::memcpy(words, bytes, kChunk);
  return (words[0] | words[1] | words[2] | words[3]) != 0;
}

// The first and last lit pixel of a row of RGB bytes; first > last when none is.
void LitColumns(const std::uint8_t* row, int width, int& first, int& last) {
  const std::size_t count = static_cast<std::size_t>(width) * 3;
  std::size_t begin = 0;
  while (begin + kChunk <= count && !AnyLit(row + begin)) begin += kChunk;
  while (begin < count && row[begin] == 0) ++begin;
  if (begin == count) {
    first = width;
    last = -1;
    return;
  }
  std::size_t end = count;  // one past the last lit byte
  while (end >= begin + kChunk && !AnyLit(row + end - kChunk)) end -= kChunk;
  while (row[end - 1] == 0) --end;
  first = static_cast<int>(begin / 3);
  last = static_cast<int>((end - 1) / 3);
}

// The target cells that sampling the source cells from first to last reaches: a target cell reads
// the two source cells about its centre, so one source cell more on each side, and one target cell
// more on each side for the rounding; [begin, end).
void Reach(int first, int last, int source, int target, int& begin, int& end) {
  const long long scale = target;
  begin = static_cast<int>(std::max(0LL, (first - 1) * scale / source - 1));
  end = static_cast<int>(std::min(scale, ((last + 2) * scale + source - 1) / source + 1));
}

}  // namespace

void FrameDamage::Drawn(const Image& frame) {
  drawn_.sourceWidth = frame.width;
  drawn_.sourceHeight = frame.height;
  drawn_.bands.clear();
  if (frame.width <= 0 || frame.height <= 0) return;
  drawn_.bands.assign(static_cast<std::size_t>((frame.height + kBandRows - 1) / kBandRows), Span{frame.width, -1});
  for (int y = 0; y < frame.height; ++y) {
    int first = 0, last = 0;
    LitColumns(frame.at(0, y), frame.width, first, last);
    Span& band = drawn_.bands[static_cast<std::size_t>(y / kBandRows)];
    band.first = std::min(band.first, first);
    band.last = std::max(band.last, last);
  }
}

const std::vector<DamageRect>& FrameDamage::Committed(int width, int height) {
  rects_.clear();
  const bool known = shownKnown_ && shownWidth_ == width && shownHeight_ == height &&
                     shown_.sourceWidth == drawn_.sourceWidth && shown_.sourceHeight == drawn_.sourceHeight;
  if (!known || drawn_.sourceWidth <= 0 || drawn_.sourceHeight <= 0) {
    rects_.push_back({0, 0, width, height});
  } else {
    for (std::size_t i = 0; i < drawn_.bands.size(); ++i) {
      const int first = std::min(drawn_.bands[i].first, shown_.bands[i].first);
      const int last = std::max(drawn_.bands[i].last, shown_.bands[i].last);
      if (first > last) continue;  // black in both
      const int top = static_cast<int>(i) * kBandRows;
      const int bottom = std::min(top + kBandRows, drawn_.sourceHeight) - 1;
      int left = 0, right = 0, upper = 0, lower = 0;
      Reach(first, last, drawn_.sourceWidth, width, left, right);
      Reach(top, bottom, drawn_.sourceHeight, height, upper, lower);
      rects_.push_back({left, upper, right - left, lower - upper});
    }
  }
  shown_ = drawn_;  // the bands' storage kept: no allocation a frame
  shownKnown_ = true;
  shownWidth_ = width;
  shownHeight_ = height;
  return rects_;
}

}  // namespace veloria
