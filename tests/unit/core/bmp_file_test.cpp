/*
 * Checks how DecodeBmp treats the width and height fields, by encoding a real 2 x 2 picture and
 * overwriting just those two fields, so the pixel data stays the same while the header changes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "core/image.h"

namespace veloria {
namespace {

// A 2 x 2 picture with its header's width and height fields set as given.
std::string WithSize(std::int32_t width, std::int32_t height) {
  Image image(2, 2);
  image.at(1, 0)[0] = 200;
  std::string bmp = EncodeBmp(image);
  std::memcpy(&bmp[18], &width, 4);
  std::memcpy(&bmp[22], &height, 4);
  return bmp;
}

TEST(DecodeBmp, HeaderSizesOutsideThePictureGiveNothing) {
  // This value has no positive counterpart in 32 bits, so negating it to get a row count would
  // overflow.
  constexpr std::int32_t kSmallest = std::numeric_limits<std::int32_t>::min();
  for (const auto& [width, height] :
       {std::pair{2, kSmallest}, std::pair{kSmallest, 2}, std::pair{2, 0}, std::pair{-2, 2}, std::pair{2, 16385},
        std::pair{2, -16385}, std::pair{2, 3}, std::pair{2, -3}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    EXPECT_FALSE(DecodeBmp(WithSize(width, height)));
  }
}

TEST(DecodeBmp, ANegativeHeightReadsTheRowsTopDown) {
  const std::optional<Image> bottomUp = DecodeBmp(WithSize(2, 2));
  // Only the sign differs, so the marked pixel moves from row 0 to row 1.
  const std::optional<Image> topDown = DecodeBmp(WithSize(2, -2));
  ASSERT_TRUE(bottomUp && topDown);
  EXPECT_EQ(bottomUp->at(1, 0)[0], 200);
  EXPECT_EQ(topDown->at(1, 1)[0], 200);
}

}  // namespace
}  // namespace veloria
