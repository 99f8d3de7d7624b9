// The glow sprite measured the way it looks: the mean colour of the ring of pixels at each distance
// from the centre (32, 31.5), within half a pixel.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/unit/assets/committed_files.h"

namespace veloria {
namespace {

// The centre lies on a column but between rows 31 and 32, so no pixel is at distance 0. The
// nearest two are at 0.5, and they alone make up the ring at 0.
constexpr double kCentreX = 32, kCentreY = 31.5;
constexpr double kTolerance = 6;  // per channel

double Distance(int x, int y) { return std::hypot(x - kCentreX, y - kCentreY); }

struct RingColour {
  double distance;
  double r, g, b;
};

constexpr RingColour kRings[] = {
    {0, 242, 242, 242}, {2, 213, 223, 227}, {3, 165, 185, 195}, {4, 102, 131, 148}, {5, 63, 93, 110},
    {6, 35, 63, 78},    {8, 12, 29, 39},    {10, 5, 17, 25},    {12, 3, 13, 19},    {15, 2, 8, 12},
    {18, 0, 4, 7},      {21, 0, 2, 3},
};

// Hands the visitor each pixel's distance from the centre along with its bytes, row by row.
template <class Visit>
void ForEachPixel(const Image& image, Visit visit) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) visit(Distance(x, y), image.at(x, y));
  }
}

TEST(GlowSpriteTest, MeanColourByDistanceFollowsTheProfile) {
  const Image sprite = testing::EmbeddedPicture("glow-sprite.bmp");
  ASSERT_EQ(sprite.width, 64);
  for (const RingColour& ring : kRings) {
    double sum[3] = {};
    int count = 0;
    ForEachPixel(sprite, [&](double d, const std::uint8_t* p) {
      // Both bounds count, so a pixel exactly halfway belongs to two rings: (32, 34) is at 2.5 and
      // enters the means at 2 and at 3.
      if (std::fabs(d - ring.distance) > 0.5) return;
      for (int c = 0; c < 3; ++c) sum[c] += p[c];
      ++count;
    });
    ASSERT_GT(count, 0);
    SCOPED_TRACE(::testing::Message() << "distance " << ring.distance);
    EXPECT_NEAR(sum[0] / count, ring.r, kTolerance);
    EXPECT_NEAR(sum[1] / count, ring.g, kTolerance);
    EXPECT_NEAR(sum[2] / count, ring.b, kTolerance);
  }
}

TEST(GlowSpriteTest, CoreIsNearWhiteAndTheHaloBluish) {
  const Image sprite = testing::EmbeddedPicture("glow-sprite.bmp");
  ForEachPixel(sprite, [&](double d, const std::uint8_t* p) {
    // Only the two pixels at 0.5 are this close; the next ones are already beyond 1.1.
    if (d <= 1) {
      for (int c = 0; c < 3; ++c) {
        EXPECT_GE(p[c], 242) << "at distance " << d;
        EXPECT_LE(p[c], 252) << "at distance " << d;
      }
    } else if (d >= 3 && d < 18) {
      EXPECT_GT(p[2], p[1]) << "at distance " << d;
      EXPECT_GT(p[1], p[0]) << "at distance " << d;
    }
  });
}

TEST(GlowSpriteTest, IsBlackFromRadius24On) {
  const Image sprite = testing::EmbeddedPicture("glow-sprite.bmp");
  int black = 0;
  ForEachPixel(sprite, [&](double d, const std::uint8_t* p) {
    if (d < 24) return;
    EXPECT_EQ(p[0] | p[1] | p[2], 0) << "at distance " << d;
    ++black;
  });
  // A disc of radius 24 covers about 1810 of the 4096 pixels, which leaves some 2286, above the
  // 2048 asked for. Without the count, a picture with no pixels this far out would pass unchecked.
  EXPECT_GT(black, 64 * 64 / 2);
}

}  // namespace
}  // namespace veloria
