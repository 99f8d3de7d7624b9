// "Veloria.scr /p <hwnd>": the preview form inside a window of ours, filling it, and the program
// ending when that window is destroyed.
#include <gtest/gtest.h>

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

// Wine draws a child window into its top-level window's surface, which belongs to the top-level
// window's process: a child of another process's window is placed but never drawn there. What the
// picture looks like inside the host is therefore checked in preview_picture_test.cpp, in one process.
TEST_P(PreviewTest, EmbedsTheFormInTheHostWindowUntilItIsDestroyed) {
  const PreviewCase c = GetParam();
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
  EXPECT_EQ(GetAncestor(preview, GA_PARENT), host.hwnd());
  EXPECT_TRUE(GetWindowLongA(preview, GWL_STYLE) & WS_CHILD);
  RECT bounds{};
  GetWindowRect(preview, &bounds);
  EXPECT_EQ(bounds.left, kHostAt.x);
  EXPECT_EQ(bounds.top, kHostAt.y);
  RECT client{};
  GetClientRect(preview, &client);
  EXPECT_EQ(client.right - client.left, c.width);
  EXPECT_EQ(client.bottom - client.top, c.height);

  EXPECT_FALSE(scr.WaitForExit(500ms)) << "the preview ended by itself";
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
