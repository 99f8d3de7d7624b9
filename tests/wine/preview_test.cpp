// "Veloria.scr /p <hwnd>": the preview picture inside a window of ours, at its own size from the
// top-left corner on black, and the program ending when that window is destroyed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "assets/embedded_assets.h"
#include "platform/win32/wic_picture.h"
#include "tests/wine/test_windows.h"
#include "tests/wine/wine_harness.h"

namespace veloria::wine {
namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr ScreenPoint kHostAt{120, 80};

struct PreviewCase {
  int width, height;
};

class PreviewTest : public ::testing::TestWithParam<PreviewCase> {};

// The largest difference of one channel between the screenshot's pixel and the expected colour.
int Difference(const Image& shot, int x, int y, const std::uint8_t* expected) {
  const std::uint8_t* got = shot.at(x, y);
  int largest = 0;
  for (int i = 0; i < 3; ++i) largest = std::max(largest, std::abs(int{got[i]} - int{expected[i]}));
  return largest;
}

TEST_P(PreviewTest, ShowsThePictureInTheHostWindowUntilItIsDestroyed) {
  const PreviewCase c = GetParam();
  const std::optional<Image> picture = DecodePicture(EmbeddedAsset("preview.jpg"));
  ASSERT_TRUE(picture);
  ProgramFolder folder("preview");
  PlainWindow host({kHostAt.x, kHostAt.y, kHostAt.x + c.width, kHostAt.y + c.height}, kWhite);

  ScrProcess scr(folder.Program(), "/p " + std::to_string(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(host.hwnd()))));
  ASSERT_TRUE(scr.started());
  HWND preview = nullptr;
  // Found once it is embedded and shown.
  ASSERT_TRUE(Eventually(
      [&] {
        preview = FindWindowExA(host.hwnd(), nullptr, nullptr, "Preview Window");
        return preview && IsWindowVisible(preview);
      },
      30s));
  RECT client{};
  GetClientRect(preview, &client);
  EXPECT_EQ(client.right - client.left, c.width);
  EXPECT_EQ(client.bottom - client.top, c.height);

  // The picture where it fits, black beyond it; none of the host's white shows.
  const int shownWidth = std::min(c.width, picture->width), shownHeight = std::min(c.height, picture->height);
  int worstInPicture = 0, worstBeyond = 0;
  const std::uint8_t black[3] = {0, 0, 0};
  const bool shown = Eventually(
      [&] {
        const std::optional<Image> shot = Screenshot();
        if (!shot) return false;
        worstInPicture = worstBeyond = 0;
        for (int y = 0; y < c.height; ++y) {
          for (int x = 0; x < c.width; ++x) {
            const bool inPicture = x < shownWidth && y < shownHeight;
            const int d = Difference(*shot, kHostAt.x + x, kHostAt.y + y, inPicture ? picture->at(x, y) : black);
            (inPicture ? worstInPicture : worstBeyond) = std::max(inPicture ? worstInPicture : worstBeyond, d);
          }
        }
        return worstInPicture <= 2 && worstBeyond == 0;
      },
      10s);
  EXPECT_TRUE(shown) << "largest difference in the picture " << worstInPicture << ", beyond it " << worstBeyond;

  EXPECT_FALSE(scr.WaitForExit(0ms)) << "the preview ended by itself";
  host.Destroy();
  EXPECT_EQ(scr.WaitForExit(15s), std::optional<DWORD>(0)) << "the preview outlived its host window";
}

INSTANTIATE_TEST_SUITE_P(HostSizes, PreviewTest,
                         ::testing::Values(PreviewCase{152, 112}, PreviewCase{200, 150}, PreviewCase{100, 80}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace veloria::wine
