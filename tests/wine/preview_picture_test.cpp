// The preview form of this platform in one process with its host window: the preview picture at
// its own size from the host's top-left corner, black beyond it, nothing of the host showing, and
// the form unloaded (the program ended) when the host window goes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/preview_window.h"
#include "assets/embedded_assets.h"
#include "platform/forms.h"
#include "platform/win32/wic_picture.h"
#include "platform/win32/win32_preview.h"
#include "tests/wine/test_windows.h"
#include "tests/wine/wine_harness.h"

namespace veloria::wine {
namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr ScreenPoint kHostAt{120, 80};

class RecordingProgram final : public Program {
 public:
  void EndNow() override { ended = true; }
  bool ended = false;
};

struct PictureCase {
  int width, height;
};

class PreviewPictureTest : public ::testing::TestWithParam<PictureCase> {
 protected:
  std::optional<Image> picture_ = DecodePicture(EmbeddedAsset("preview.jpg"));
  RecordingProgram program_;
};

std::int32_t CommandLineHandle(HWND window) { return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(window)); }

// The largest difference of one channel between the screenshot's pixel and the expected colour.
int Difference(const Image& shot, int x, int y, const std::uint8_t* expected) {
  const std::uint8_t* got = shot.at(x, y);
  int largest = 0;
  for (int i = 0; i < 3; ++i) largest = std::max(largest, std::abs(int{got[i]} - int{expected[i]}));
  return largest;
}

TEST_P(PreviewPictureTest, ShowsThePictureAtItsOwnSizeOnBlackUntilTheHostGoes) {
  const PictureCase c = GetParam();
  ASSERT_TRUE(picture_);
  ASSERT_EQ(picture_->width, 152);
  PlainWindow host({kHostAt.x, kHostAt.y, kHostAt.x + c.width, kHostAt.y + c.height}, kWhite);
  Win32PreviewPlatform platform(picture_);
  Veloria_R preview(platform, program_);
  preview.Embed(CommandLineHandle(host.hwnd()));
  ASSERT_FALSE(program_.ended);

  const int shownWidth = std::min(c.width, picture_->width), shownHeight = std::min(c.height, picture_->height);
  const std::uint8_t black[3] = {0, 0, 0};
  int worstInPicture = 0, worstBeyond = 0;
  const bool shown = Eventually(
      [&] {
        const std::optional<Image> shot = Screenshot();
        if (!shot) return false;
        worstInPicture = worstBeyond = 0;
        for (int y = 0; y < c.height; ++y) {
          for (int x = 0; x < c.width; ++x) {
            const bool inPicture = x < shownWidth && y < shownHeight;
            int& worst = inPicture ? worstInPicture : worstBeyond;
            worst = std::max(worst, Difference(*shot, kHostAt.x + x, kHostAt.y + y, inPicture ? picture_->at(x, y) : black));
          }
        }
        return worstInPicture <= 2 && worstBeyond == 0;
      },
      10s);
  EXPECT_TRUE(shown) << "largest difference in the picture " << worstInPicture << ", beyond it " << worstBeyond;

  host.Destroy();  // the display-settings page takes the preview away
  PumpMessagesFor(100ms);
  EXPECT_TRUE(program_.ended);
}

INSTANTIATE_TEST_SUITE_P(HostSizes, PreviewPictureTest,
                         ::testing::Values(PictureCase{152, 112}, PictureCase{200, 150}, PictureCase{100, 80}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// A handle that names no window leaves a form that nobody could see: the program ends at once.
TEST(PreviewWithoutHost, EndsAtOnce) {
  for (std::int32_t handle : {0, 0x7654321}) {
    RecordingProgram program;
    Win32PreviewPlatform platform(std::nullopt);
    Veloria_R preview(platform, program);
    preview.Embed(handle);
    EXPECT_TRUE(program.ended) << handle;
  }
}

}  // namespace
}  // namespace veloria::wine
