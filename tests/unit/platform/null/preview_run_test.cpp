// Preview mode from its command line to its end on the null platform: the picture drawn inside the
// window that the display settings hand over, until that window goes.
#include <gtest/gtest.h>

#include "platform/null/null_modes.h"
#include "settings/settings.h"

namespace veloria {
namespace {

Colour PixelOf(const Image& image, int x, int y) {
  const std::uint8_t* p = image.at(x, y);
  return static_cast<Colour>(p[0]) << 16 | static_cast<Colour>(p[1]) << 8 | p[2];
}

TEST(NullPreviewRun, DrawsThePreviewPictureOverTheHostWindowUntilThatWindowCloses) {
  NullPlatform platform;
  platform.preview.windows[4660] = ScreenRect{300, 200, 452, 312};  // 152 x 112, as the display page's
  platform.preview.picture = Image(200, 150);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) platform.preview.picture.at(x, y)[0] = static_cast<std::uint8_t>(x);
  NullModes modes(platform);
  Settings settings;

  Image shown;
  platform.loop.Post([&] {
    shown = platform.preview.shown.at(4660);
    platform.preview.CloseHostWindow(4660);
  });
  ASSERT_EQ(modes.Run("/p 4660", settings), AfterMain::RunEventLoop);

  ASSERT_EQ(shown.width, 152);
  ASSERT_EQ(shown.height, 112);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{151, 0}, std::pair{75, 56}, std::pair{151, 111}})
    EXPECT_EQ(PixelOf(shown, x, y), PixelOf(platform.preview.picture, x, y)) << x << "," << y;
  EXPECT_EQ(platform.program.ends, 1) << "the program ends with the window";
  EXPECT_EQ(platform.user.claims, 0) << "a preview takes no single-instance claim";
}

}  // namespace
}  // namespace veloria
