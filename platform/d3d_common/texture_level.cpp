/*
 * Derives from a level's bgra bytes what the software filter reads: the lanes with a repeated
 * edge, a flag per texel for an all-black 2 x 2 block, and the bounds of the blocks that are not
 * black. The bounds are first set to the whole level, so a level whose bytes don't match its size
 * leaves early with nothing marked as skippable.
 */
#include "platform/d3d_common/texture_level.h"

#include <algorithm>
#include <cstddef>

namespace veloria::d3d_common {

void PrepareForFiltering(TextureLevel& level) {
  const int w = level.width, h = level.height;
  level.blackBlocks.assign(static_cast<size_t>(w) * h, 0);
  level.lanes.assign(static_cast<size_t>(w + 1) * (h + 1), 0);
  level.litLeft = 0, level.litRight = w - 1, level.litTop = 0, level.litBottom = h - 1;  // until known
  level.litSumLow = 0, level.litSumHigh = w + h - 2, level.litDiffLow = 1 - h, level.litDiffHigh = w - 1;
  if (level.bgra.size() != level.blackBlocks.size() * 4) return;
  for (int y = 0; y <= h && w > 0; ++y) {
    for (int x = 0; x <= w; ++x)
      level.lanes[LaneIndex(level, x, y)] = TexelLanes(&level.bgra[(static_cast<size_t>(y % h) * w + x % w) * 4]);
  }
  // The sizes are powers of two, so the neighbours wrap with a mask.
  auto black = [&](int x, int y) {
    // Column w masks to 0: with w = 4, 4 & 3 = 0. Alpha is not tested.
    const std::uint8_t* texel = &level.bgra[(static_cast<size_t>(y & (h - 1)) * w + (x & (w - 1))) * 4];
    return (texel[0] | texel[1] | texel[2]) == 0;
  };
  // Inverted bounds, so that the first lit block sets both ends of each range.
  level.litLeft = w, level.litRight = -1, level.litTop = h, level.litBottom = -1;
  level.litSumLow = w + h, level.litSumHigh = -1, level.litDiffLow = w, level.litDiffHigh = -h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // One lit texel keeps four blocks: in a 4 x 4 level with only (0, 0) lit, blocks (0, 0), (3,
      // 0), (0, 3) and (3, 3) count, so litLeft = 0 and litRight = 3.
      const bool blackBlock = black(x, y) && black(x + 1, y) && black(x, y + 1) && black(x + 1, y + 1);
      level.blackBlocks[static_cast<size_t>(y) * w + x] = blackBlock;
      if (blackBlock) continue;
      level.litLeft = std::min(level.litLeft, x), level.litRight = std::max(level.litRight, x);
      level.litTop = std::min(level.litTop, y), level.litBottom = std::max(level.litBottom, y);
      level.litSumLow = std::min(level.litSumLow, x + y), level.litSumHigh = std::max(level.litSumHigh, x + y);
      level.litDiffLow = std::min(level.litDiffLow, x - y), level.litDiffHigh = std::max(level.litDiffHigh, x - y);
    }
  }
}

}  // namespace veloria::d3d_common
