// Pictures with a persistent image: memory DCs of their own size, black at first; BitBlt copies
// clipped to both pictures, lines with both ends, frames through their corners.
#include <gtest/gtest.h>

#include "platform/win32/win32_surface.h"

namespace veloria {
namespace {

constexpr Colour kRed = 0xFF0000;
constexpr Colour kGreen = 0x00FF00;

// A source whose every pixel tells where it is: red = x, green = y.
std::unique_ptr<Win32Picture> Gradient(int width, int height) {
  auto picture = std::make_unique<Win32Picture>(width, height);
  // Red and green hold one byte each, so a picture of up to 256 pixels a side keeps every position
  // distinct; the tests use 20 by 10.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetPixel(picture->dc(), x, y, RGB(x, y, 0));
  return picture;
}

// Builds the value that Pixel should return for a gradient pixel, with red in bits 16 to 23 and
// green in bits 8 to 15, whereas RGB keeps red in the lowest byte. At(3, 4) is 0x030400.
Colour At(int sourceX, int sourceY) { return static_cast<Colour>(sourceX) << 16 | static_cast<Colour>(sourceY) << 8; }

TEST(Win32Picture, IsBlackAtFirst) {
  Win32Picture picture(8, 6);
  EXPECT_EQ(picture.Width(), 8);
  EXPECT_EQ(picture.Height(), 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(picture.Pixel(x, y), kBlack) << x << "," << y;
}

struct CopyCase {
  const char* name;
  // The arguments of CopyFrom in their order: target corner, size, source corner.
  int x, y, width, height, sourceX, sourceY;
  // The target's rectangle that receives source pixels, and the source position of its corner.
  int left, top, right, bottom, fromX, fromY;
};

class CopyFromTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyFromTest, CopiesOnlyWhatLiesInsideBoth) {
  const CopyCase& c = GetParam();
  const auto source = Gradient(20, 10);
  Win32Picture target(16, 8);
  target.CopyFrom(c.x, c.y, c.width, c.height, *source, c.sourceX, c.sourceY);
  for (int y = 0; y < target.Height(); ++y) {
    for (int x = 0; x < target.Width(); ++x) {
      // Right and bottom are exclusive, so a case with all four edges at 0 expects an untouched,
      // black target.
      const bool copied = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
      const Colour expected = copied ? At(c.fromX + x - c.left, c.fromY + y - c.top) : kBlack;
      ASSERT_EQ(target.Pixel(x, y), expected) << c.name << " at " << x << "," << y;
    }
  }
}

// In the second case source columns -3 to -1 do not exist, so the first copied target column is 4
// + 3 = 7 and it shows source column 0; the right edge stays at 4 + 6 = 10. With the target at -2
// the first two source columns are lost, so target column 0 shows source column 5 + 2 = 7.
INSTANTIATE_TEST_SUITE_P(Strips, CopyFromTest,
                         ::testing::Values(CopyCase{"inside", 2, 1, 5, 2, 3, 4, 2, 1, 7, 3, 3, 4},
                                           CopyCase{"source left of its picture", 4, 0, 6, 2, -3, 0, 7, 0, 10, 2, 0, 0},
                                           CopyCase{"source above its picture", 0, 3, 2, 4, 0, -2, 0, 5, 2, 7, 0, 0},
                                           CopyCase{"source past its right edge", 0, 0, 8, 1, 17, 0, 0, 0, 3, 1, 17, 0},
                                           CopyCase{"target past its edges", 12, 6, 10, 10, 0, 0, 12, 6, 16, 8, 0, 0},
                                           CopyCase{"target left of its picture", -2, 0, 4, 1, 5, 5, 0, 0, 2, 1, 7, 5},
                                           CopyCase{"no width", 1, 1, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0},
                                           CopyCase{"negative width", 5, 1, -4, 3, 0, 0, 0, 0, 0, 0, 0, 0}),
                         [](const auto& info) {
                           // GoogleTest takes only letters, digits and underscores in these names
                           // and needs each to be unique.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

TEST(Win32Picture, LinesIncludeBothEndsAndFramesGoThroughTheirCorners) {
  Win32Picture picture(10, 8);
  picture.DrawLine(1, 1, 6, 1, kRed);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(picture.Pixel(x, 1), x >= 1 && x <= 6 ? kRed : kBlack) << x;
  // GDI's LineTo leaves out its end point, so a line with equal ends needs that pixel set some
  // other way.
  picture.DrawLine(8, 7, 8, 7, kRed);
  EXPECT_EQ(picture.Pixel(8, 7), kRed) << "a line of one point";

  Win32Picture framed(10, 8);
  // 9 and 7 are the last column and row of the picture, so the right and bottom edges belong to
  // the frame.
  framed.DrawFrame(0, 0, 9, 7, kGreen);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool onFrame = x == 0 || x == 9 || y == 0 || y == 7;
      ASSERT_EQ(framed.Pixel(x, y), onFrame ? kGreen : kBlack) << x << "," << y;
    }
  }
  Win32Picture untouched(4, 4);
  untouched.DrawFrame(3, 0, 1, 2, kGreen);  // right of left: no frame
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(untouched.Pixel(x, y), kBlack);
}

}  // namespace
}  // namespace veloria
