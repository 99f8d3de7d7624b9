/*
 * Draws into small pictures in memory and checks pixels or whole rows afterwards. Numbered gives
 * each pixel of a source its own value, so a pixel taken from the wrong place shows up. RowText
 * turns a row into letters, which lets a table of cases state the expected row.
 */
#include "platform/wayland/memory_picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace veloria {
namespace {

// One row of a picture as letters: '.' black, '#' anything else.
std::string RowText(const MemoryPicture& picture, int y) {
  std::string text;
  for (int x = 0; x < picture.Width(); ++x) text += picture.Pixel(x, y) == kBlack ? '.' : '#';
  return text;
}

// Values run row by row from 1, so a 4x4 picture holds 1 to 16.
MemoryPicture Numbered(int width, int height) {
  MemoryPicture picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.Row(y)[x] = static_cast<Colour>(1 + y * width + x);
  return picture;
}

TEST(MemoryPicture, CopiesAreClippedToBothPictures) {
  const MemoryPicture source = Numbered(4, 4);
  struct Case {
    int x, y, width, height, sourceX, sourceY;
    const char* row0;  // the target's first row afterwards
  };
  // With x = -2, source columns 2 and 3 land on target columns 0 and 1. With sourceX = -3, source
  // column 0 lands on target column 3. With y = -1, the copy's second row reaches row 0.
  for (const Case& c :
       {Case{0, 0, 4, 1, 0, 0, "####.."}, Case{4, 0, 4, 1, 0, 0, "....##"}, Case{-2, 0, 4, 1, 0, 0, "##...."},
        Case{0, 0, 6, 1, 2, 0, "##...."}, Case{0, 0, 4, 1, -3, 0, "...#.."}, Case{0, 0, 0, 1, 0, 0, "......"},
        Case{0, 0, -1, 1, 0, 0, "......"}, Case{0, -1, 4, 2, 0, 0, "####.."}}) {
    MemoryPicture target(6, 2);
    target.CopyFrom(c.x, c.y, c.width, c.height, source, c.sourceX, c.sourceY);
    EXPECT_EQ(RowText(target, 0), c.row0)
        << c.x << "," << c.y << " " << c.width << "x" << c.height << " from " << c.sourceX << "," << c.sourceY;
  }
}

TEST(MemoryPicture, ACopyOntoItselfReadsThePixelsAsTheyWere) {
  for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}}) {
    MemoryPicture picture = Numbered(5, 5);
    const MemoryPicture before = Numbered(5, 5);
    // The block overlaps its own copy. Moving right by one, a plain left-to-right walk would read
    // pixels it had just written; moving left, a right-to-left walk would.
    picture.CopyFrom(1 + dx, 1 + dy, 3, 3, picture, 1, 1);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(picture.Pixel(1 + dx + x, 1 + dy + y), before.Pixel(1 + x, 1 + y)) << dx << "," << dy;
  }
}

TEST(MemoryPicture, LinesDrawBothEndsAndFramesTheirOutline) {
  MemoryPicture picture(6, 4);
  picture.DrawLine(4, 1, 1, 1, 0xFFFFFF);
  EXPECT_EQ(RowText(picture, 1), ".####.");
  picture.DrawLine(0, 0, 0, 0, 0x123456);
  EXPECT_EQ(picture.Pixel(0, 0), 0x123456u) << "a line of one point";
  MemoryPicture framed(5, 4);
  // The second corner is inclusive: 4,3 is the last pixel of a 5x4 picture.
  framed.DrawFrame(0, 0, 4, 3, 0xFF0000);
  for (const auto& [row, text] : {std::pair{0, "#####"}, {1, "#...#"}, {2, "#...#"}, {3, "#####"}})
    EXPECT_EQ(RowText(framed, row), text) << row;
}

TEST(MemoryPicture, EveryDrawingCountsAsAChange) {
  MemoryPicture picture(4, 4);
  const MemoryPicture other(4, 4);
  std::uint64_t last = picture.Changes();
  for (const auto& draw : std::vector<std::function<void()>>{
           [&] { picture.DrawLine(0, 0, 3, 3, 0xFFFFFF); }, [&] { picture.DrawFrame(0, 0, 3, 3, 0xFFFFFF); },
           [&] { picture.CopyFrom(0, 0, 4, 4, other, 0, 0); }, [&] { picture.Resize(2, 2); }}) {
    draw();
    EXPECT_GT(picture.Changes(), last);
    // Renewed each round, so each drawing has to raise the count by itself.
    last = picture.Changes();
  }
}

}  // namespace
}  // namespace veloria
