/*
 * Embeds the preview form into host windows that exist only as rectangles in a null platform, then
 * reads back what the form was told to do. A host's pixel size goes through PixelsToTwips to
 * become the form's size, while the picture is measured in pixels. The form's unload callback is
 * the path by which the program ends.
 */
#include "app/preview_window.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/null/null_forms.h"
#include "platform/null/null_preview.h"

namespace veloria {
namespace {

// Twips must fit a signed 16-bit number: 2184 * 15 = 32760 does, 2185 * 15 = 32775 does not and
// becomes 0. Halves go to the even neighbour, so 0.5 gives 0 and 1.5 gives 2.
TEST(PixelsToTwips, RoundsHalvesToEvenAndGivesZeroBeyondSixteenBits) {
  const struct {
    std::int32_t pixels;
    double twipsPerPixel;
    std::int16_t twips;
  } cases[] = {{152, 15, 2280}, {112, 15, 1680}, {152, 12, 1824}, {2184, 15, 32760}, {2185, 15, 0},
               {-3, 15, -45},   {1, 0.5, 0},     {3, 0.5, 2},     {0, 15, 0}};
  for (const auto& c : cases) EXPECT_EQ(PixelsToTwips(c.pixels, c.twipsPerPixel), c.twips) << c.pixels;
}

TEST(PreviewWindow, EmbedsTheFormIntoTheHostWindowSizedToItsArea) {
  const struct {
    // Holds edges, not a size: {100, 50, 252, 162} is 152 by 112 pixels.
    ScreenRect host;
    double twipsPerPixel;
    // The form's size is in twips and the picture's in pixels. At 12 twips a pixel, 152 pixels
    // make 1824 twips and the picture is still 152 wide; a form whose width became 0 has a picture
    // of width 0.
    int width, height, pictureWidth, pictureHeight;
  } cases[] = {
      {{100, 50, 252, 162}, 15, 2280, 1680, 152, 112},  // exactly the picture's size
      {{0, 0, 200, 150}, 15, 3000, 2250, 200, 150},     // larger: the picture sits top-left on black
      {{10, 10, 90, 70}, 15, 1200, 900, 80, 60},        // smaller: only its top-left part shows
      {{0, 0, 152, 112}, 12, 1824, 1344, 152, 112},     // 120 dots per inch: the same pixels
      {{0, 0, 2185, 100}, 15, 0, 1500, 0, 100},         // too wide for 16 bits: no width
  };
  for (const auto& c : cases) {
    NullPreviewPlatform platform;
    platform.windows[4242] = c.host;
    platform.twipsX = platform.twipsY = c.twipsPerPixel;
    NullProgram program;
    Veloria_R preview(platform, program);
    preview.Embed(4242);
    const PreviewFormRecord& form = platform.form;
    EXPECT_EQ(form.caption, "Preview Window");
    // The order matters: the form becomes a child before it gets its parent, and it is placed and
    // filled before it is shown.
    EXPECT_EQ(form.steps, (std::vector<std::string>{"child style", "parent", "place", "picture", "show"}));
    EXPECT_EQ(form.parent, 4242);
    EXPECT_EQ(form.left, 0);
    EXPECT_EQ(form.top, 0);
    EXPECT_EQ(form.width, c.width);
    EXPECT_EQ(form.height, c.height);
    EXPECT_EQ(form.pictureX, 0);
    EXPECT_EQ(form.pictureY, 0);
    EXPECT_EQ(form.pictureWidth, c.pictureWidth);
    EXPECT_EQ(form.pictureHeight, c.pictureHeight);
    EXPECT_EQ(program.ends, 0);
  }
}

TEST(PreviewWindow, AHandleThatNamesNoWindowGivesAFormWithoutSize) {
  // Neither handle is in the platform's window map. The form still takes the handle as its parent,
  // and no size can be read for it.
  for (std::int32_t handle : {0, 777}) {
    NullPreviewPlatform platform;
    NullProgram program;
    Veloria_R preview(platform, program);
    preview.Embed(handle);
    EXPECT_EQ(platform.form.width, 0);
    EXPECT_EQ(platform.form.height, 0);
    EXPECT_EQ(platform.form.parent, handle);
  }
}

TEST(PreviewWindow, TheProgramEndsWhenTheFormIsUnloaded) {
  NullPreviewPlatform platform;
  platform.windows[9] = {0, 0, 152, 112};
  NullProgram program;
  Veloria_R preview(platform, program);
  preview.Embed(9);
  // Stops the test here if no callback was set, since the next line calls it.
  ASSERT_TRUE(platform.form.onUnload);
  platform.form.onUnload();
  EXPECT_EQ(program.ends, 1);
}

}  // namespace
}  // namespace veloria
