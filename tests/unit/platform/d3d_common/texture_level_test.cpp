#include "platform/d3d_common/texture_level.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace veloria::d3d_common {
namespace {

// An 8 x 8 level, black but for the given texels (x, y).
TextureLevel LevelLitAt(const std::vector<std::pair<int, int>>& lit) {
  TextureLevel level;
  level.width = level.height = 8;
  level.bgra.assign(8 * 8 * 4, 0);
  for (const auto& [x, y] : lit) level.bgra[static_cast<size_t>(y * 8 + x) * 4 + 1] = 200;
  PrepareForFiltering(level);
  return level;
}

// A block is a texel with its right, lower and lower right neighbours: a lit texel lights the
// blocks that start up to one to its left and above, wrapping at the edges.
TEST(TextureLevel, TheLitBoxHoldsEveryBlockThatIsNotBlack) {
  struct Case {
    std::string what;
    std::vector<std::pair<int, int>> lit;
    int left, right, top, bottom;
    int sumLow, sumHigh, diffLow, diffHigh;  // column plus line, column minus line
  } cases[] = {
      {"one texel", {{3, 5}}, 2, 3, 4, 5, 6, 8, -3, -1},
      {"two apart", {{2, 1}, {6, 4}}, 1, 6, 0, 4, 1, 10, 0, 3},
      {"at the left edge, wrapping", {{0, 4}}, 0, 7, 3, 4, 3, 11, -4, 4},
  };
  for (const Case& c : cases) {
    const TextureLevel level = LevelLitAt(c.lit);
    EXPECT_EQ(level.litLeft, c.left) << c.what;
    EXPECT_EQ(level.litRight, c.right) << c.what;
    EXPECT_EQ(level.litTop, c.top) << c.what;
    EXPECT_EQ(level.litBottom, c.bottom) << c.what;
    EXPECT_EQ(level.litSumLow, c.sumLow) << c.what;
    EXPECT_EQ(level.litSumHigh, c.sumHigh) << c.what;
    EXPECT_EQ(level.litDiffLow, c.diffLow) << c.what;
    EXPECT_EQ(level.litDiffHigh, c.diffHigh) << c.what;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (level.blackBlocks[static_cast<size_t>(y) * 8 + static_cast<size_t>(x)]) continue;
        EXPECT_TRUE(x >= c.left && x <= c.right && y >= c.top && y <= c.bottom) << c.what << ": " << x << ", " << y;
        EXPECT_TRUE(x + y >= c.sumLow && x + y <= c.sumHigh && x - y >= c.diffLow && x - y <= c.diffHigh)
            << c.what << ": " << x << ", " << y;
      }
    }
  }
  const TextureLevel black = LevelLitAt({});
  EXPECT_LT(black.litRight, black.litLeft);
}

}  // namespace
}  // namespace veloria::d3d_common
