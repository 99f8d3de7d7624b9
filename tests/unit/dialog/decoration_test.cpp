// The dialog's decoration: the zoom out of the cursor and back, the tap animation, the gradient.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/last_result.h"
#include "dialog/gradient.h"
#include "dialog/zoom.h"
#include "tests/unit/dialog/dialog_fixture.h"

namespace veloria {
namespace {

using testing::Dialog;

TEST(Gradient, RowsForTheDialogsHeight) {
  const std::vector<std::uint8_t> rows = GradientRows(274);
  ASSERT_EQ(rows.size(), 275u) << "both ends: the last row lies just below the inner area";
  // The values climb to 220 at the middle row and fall back to 0, but the halves are not exact
  // mirrors: row 1 holds 3 and row 273 holds 2. Computing one half and copying it would break this
  // table.
  const std::vector<std::pair<int, int>> table{{0, 0},     {1, 3},     {10, 25},   {34, 84},   {68, 155}, {100, 201},
                                               {137, 220}, {200, 165}, {250, 60},  {273, 2},   {274, 0}};
  for (const auto& [y, v] : table) EXPECT_EQ(rows[y], v) << "y " << y;
}

TEST(Gradient, TheFirstRowIsDarkBlueForAnyHeight) {
  for (double h : {1.0, 2.0, 100.0, 274.0, 600.5}) {
    const std::vector<std::uint8_t> rows = GradientRows(h);
    ASSERT_FALSE(rows.empty()) << h;
    EXPECT_EQ(rows[0], 0) << h;
  }
  // A height of zero still yields its one end row, not an empty list.
  EXPECT_EQ(GradientRows(0), std::vector<std::uint8_t>{0});
}

TEST(Gradient, ResizeDrawsEveryRowAcrossTheForm) {
  Dialog d;
  d.Load();
  d.form.events->FormResize();
  ASSERT_EQ(d.form.lines.size(), 275u);
  EXPECT_EQ(d.form.lineWidth, 559);
  // A row's value goes into red and green, and blue lies 30 above it: 0 gives {0, 0, 30} and 220
  // gives {220, 220, 250}.
  EXPECT_EQ(d.form.lines[0], (std::pair<std::int32_t, Rgb>{0, {0, 0, 30}}));
  EXPECT_EQ(d.form.lines[137], (std::pair<std::int32_t, Rgb>{137, {220, 220, 250}}));
  EXPECT_EQ(d.form.lines[274].first, 274);

  Dialog noSize;
  // An unknown inner size draws nothing at all, unlike a height of zero, which would give one row.
  noSize.form.inner.reset();
  noSize.Load();
  noSize.form.events->FormResize();
  EXPECT_TRUE(noSize.form.lines.empty());
}

TEST(TapAnimation, FramesRunFromZeroToThirteenAndWrap) {
  Dialog d;
  Veloria_P& p = d.Load();
  ASSERT_EQ(d.loop.timers.back()->intervalMs, 150);
  EXPECT_TRUE(d.loop.timers.back()->enabled);
  std::vector<int> expected;
  // Two full rounds of 14 frames and one tick more, so the last index is 29 % 14 = 1. The first
  // tick already shows frame 1, since frame 0 is the state at load.
  for (int tick = 0; tick < 29; ++tick) {
    expected.push_back((tick + 1) % 14);
    EXPECT_EQ(d.loop.Tick(150), 1);
  }
  EXPECT_EQ(d.form.tapFrames, expected);
  EXPECT_EQ(p.FrameIndex(), 1);
  EXPECT_EQ(d.form.tapFrames[12], 13);
  EXPECT_EQ(d.form.tapFrames[13], 0) << "13 followed by a tick gives 0, never 14";
}

TEST(Zoom, OpensOutOfTheCursorAndClosesBackIntoIt) {
  struct Case {
    const char* name;
    std::optional<ScreenPoint> cursor;
    Veloria_B1::ZoomPoint origin;
  };
  for (const Case& c : {Case{"main screen", ScreenPoint{640, 360}, {640, 360}},
                        Case{"screen to the left", ScreenPoint{-300, 20}, {-300, 20}},
                        Case{"cut to 16 bits", ScreenPoint{70000, -70000}, {4464, -4464}},
                        Case{"cursor unreadable", std::nullopt, {0, 0}}}) {
    Dialog d;
    d.screen.cursor = c.cursor;
    d.Load();
    // The origin and LastResult outlive each dialog. The unreadable cursor comes last, so it also
    // shows that both are set afresh and the previous case's 4464 does not linger.
    EXPECT_EQ(Veloria_B1::ZoomOrigin, c.origin) << c.name;
    EXPECT_EQ(LastResult, c.cursor ? 1 : 0) << c.name;
    // The zoom starts from a rectangle without extent, with both corners on the origin.
    const ScreenRect point{c.origin.x, c.origin.y, c.origin.x, c.origin.y};
    // The rectangle the fixture stores for the form's handle.
    const ScreenRect window{357, 140, 922, 440};
    ASSERT_EQ(d.screen.animations.size(), 1u) << c.name;
    EXPECT_EQ(d.screen.animations[0].window, NullSettingsForm::kHandle);
    EXPECT_EQ(d.screen.animations[0].kind, 3);
    EXPECT_EQ(d.screen.animations[0].from, point) << c.name;
    EXPECT_EQ(d.screen.animations[0].to, window) << c.name;
    d.Press(DialogButton::Cancel);
    ASSERT_EQ(d.screen.animations.size(), 2u) << c.name;
    // Closing runs the same two rectangles in the opposite direction, using the origin kept from
    // load.
    EXPECT_EQ(d.screen.animations[1].from, window) << c.name;
    EXPECT_EQ(d.screen.animations[1].to, point) << c.name;
  }
}

}  // namespace
}  // namespace veloria
