#include "host/intro_effect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/random.h"
#include "host/refresh_pacer.h"
#include "tests/fakes/host_fakes.h"

namespace veloria {
namespace {

using testing::FakeEventLoop;

TEST(StepCrack, MovesByTheStepWidthAndClampsAtTheEdges) {
  struct Case {
    double x, spread, r;
    int step;
    double width;
    double wantX, wantSpread;
  } cases[] = {
      {512, 0, 0.49, 3, 1024, 515, 515},     // r below one half: to the right
      {512, 0, 0.5, 3, 1024, 509, 515},      // one half and above: to the left
      {683.5, 0, 0.9, 7, 1367, 676.5, 690.5},
      {2, 600, 0.7, 5, 1024, 0, 1024},       // past the left edge: clamped, Spread is the width
      {1022, 600, 0.1, 5, 1024, 1024, 1024}, // past the right edge
      {0, 1024, 0.2, 3, 1024, 3, 1024},      // a clamped crack steps back inside
      {0, 1024, 0.8, 3, 1024, 0, 1024},      // or stays on the edge
      {3, 500, 0.9, 3, 1024, 0, 1024},       // landing exactly on the edge is no clamp, Spread still W
  };
  for (const Case& c : cases) {
    double x = c.x, spread = c.spread;
    StepCrack(x, spread, c.r, c.step, c.width);
    EXPECT_DOUBLE_EQ(x, c.wantX) << c.x << " r " << c.r;
    EXPECT_DOUBLE_EQ(spread, c.wantSpread) << c.x << " r " << c.r;
  }
}

// An event loop whose waits move a clock on by what they ask, and a pacer on them.
struct PacedLoop {
  PacedLoop() { loop.onWait = [this](int timeoutMs) { clock.ticks += static_cast<std::uint32_t>(timeoutMs); }; }
  NullClock clock;
  FakeEventLoop loop;
  RefreshPacer pace{clock, loop, 60};
};

// A crack straight down the middle, as the slide sees it.
Crack StraightCrack(int height, double column, double spread) {
  Crack crack;
  crack.CrackColumn.assign(static_cast<size_t>(height) + 1, 0.0);
  for (int y = 0; y < height; y += 2) crack.CrackColumn[static_cast<size_t>(y)] = column;
  crack.StepWidth = 3;
  crack.Spread = spread;
  return crack;
}

TEST(SlideApart, DrawsFramesUntilTheHalvesHaveMovedBySpreadAndHandsControlOverOncePerFrame) {
  struct Case {
    double spread;
    int frames;
  } cases[] = {{512, 82}, {1024, 124}, {683.5, 98}, {2, 0}, {2.1, 1}};
  for (const Case& c : cases) {
    NullSurface display(64, 6), snapshot(64, 6), black(64, 6);
    PacedLoop paced;
    EXPECT_EQ(SlideApart(display, snapshot, black, StraightCrack(6, 32, c.spread), paced.loop, paced.pace), c.frames)
        << c.spread;
    EXPECT_EQ(paced.loop.doEvents, c.frames) << c.spread;
    EXPECT_EQ(display.copies.size(), static_cast<size_t>(c.frames) * 3 * 3) << c.spread;  // 3 strips of 3 copies
  }
}

TEST(SlideApart, CopiesTwoRowStripsOfEvenRowsWithPositionsRoundedHalfToEven) {
  // W odd puts the crack on a half pixel; H odd makes the last strip reach one row past the bottom.
  NullSurface display(1367, 5), snapshot(1367, 5), black(1367, 5);
  PacedLoop paced;
  std::vector<StripCopy> first;
  paced.loop.onDoEvents = [&] {
    if (first.empty()) first = display.copies;
  };
  SlideApart(display, snapshot, black, StraightCrack(5, 683.5, 700), paced.loop, paced.pace);

  // Offset after the first pass is -2.1.
  std::vector<StripCopy> want;
  for (int y : {0, 2, 4}) {
    want.push_back({-2, y, 684, 2, &snapshot, 0, y});       // left half at Offset
    want.push_back({686, y, 684, 2, &snapshot, 684, y});    // right half at c - Offset = 685.6
    want.push_back({681, y, 4, 2, &black, 681, y});         // the gap: c + Offset = 681.4, width 4.2
  }
  EXPECT_EQ(first, want);
}

TEST(SlideApart, MovesTheHalvesOfTheCleanSnapshotApartOverBlack) {
  const int W = 200, H = 9;
  NullSurface display(W, H), snapshot(W, H), black(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) snapshot.SetPixel(x, y, 0x010000u * static_cast<Colour>(x) + 0x80);
  display.CopyFrom(0, 0, W, H, snapshot, 0, 0);
  display.DrawLine(100, 0, 100, H - 1, kBlack);  // the crack
  PacedLoop paced;
  bool checked = false;
  paced.loop.onDoEvents = [&] {
    if (checked) return;
    checked = true;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < 98; ++x) ASSERT_EQ(display.Pixel(x, y), snapshot.Pixel(x + 2, y)) << x << "," << y;
      for (int x = 98; x < 102; ++x) ASSERT_EQ(display.Pixel(x, y), kBlack) << x << "," << y;
      for (int x = 102; x < W; ++x) ASSERT_EQ(display.Pixel(x, y), snapshot.Pixel(x - 2, y)) << x << "," << y;
    }
  };
  SlideApart(display, snapshot, black, StraightCrack(H, 100, 100), paced.loop, paced.pace);
  EXPECT_TRUE(checked);
}

TEST(DrawCrack, DrawsTheCrackDownTheScreenOverAboutAThirdOfASecondAtTheDisplaysPace) {
  const struct {
    int refreshHz, height, refreshes;
  } cases[] = {{60, 720, 18}, {144, 720, 43}, {0, 768, 18}, {75, 1080, 23}, {60, 20, 10}};  // 10 rows: one a refresh
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.refreshHz << " Hz, " << c.height << " rows");
    NullSurface display(64, c.height);
    Randomizer random;
    NullClock clock;
    FakeEventLoop loop;
    loop.onWait = [&](int timeoutMs) { clock.ticks += static_cast<std::uint32_t>(timeoutMs); };
    RefreshPacer pace(clock, loop, c.refreshHz);
    std::vector<int> drawnRows;  // the rows the crack reaches at each hand-over
    loop.onDoEvents = [&] { drawnRows.push_back(display.lines.empty() ? -1 : display.lines.back().y1); };
    DrawCrack(display, random, clock, loop, pace);

    ASSERT_EQ(static_cast<int>(drawnRows.size()), c.refreshes);
    const int rows = (c.height + 1) / 2;
    for (int n = 0; n < c.refreshes; ++n)  // an equal share of the rows at each refresh
      EXPECT_EQ(drawnRows[static_cast<size_t>(n)], 2 * (rows * (n + 1) / c.refreshes - 1)) << "refresh " << n;
    EXPECT_EQ(display.lines.size(), static_cast<size_t>(rows));
    const double periodMs = 1000.0 / (c.refreshHz > 0 ? c.refreshHz : 60);
    EXPECT_NEAR(clock.ticks, c.refreshes * periodMs, 1) << "the whole crack shown for a refresh";
    if (c.height >= 720) {
      EXPECT_NEAR(clock.ticks, 300, periodMs / 2 + 1);
    }
  }
}

TEST(IntroEffect, DrawsTheCrackAtThePaceOfTheDisplayAndThenOneSlideFramePerRefresh) {
  const struct {
    int refreshHz;
    double periodMs;
  } cases[] = {{60, 1000.0 / 60}, {75, 1000.0 / 75}, {0, 1000.0 / 60}};  // 0: none reported
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refreshHz);
    NullSurface display(1024, 80), snapshot(1024, 80), black(1024, 80);
    NullClock clock;
    clock.ticks = 0xFFFFFF00u;  // the tick count wraps around during the intro
    FakeEventLoop loop;
    loop.onWait = [&](int timeoutMs) {
      ASSERT_GT(timeoutMs, 0);
      clock.ticks += 1;  // woken early by events: the pacer waits again
    };
    std::vector<std::uint32_t> handOvers;
    size_t crackRefreshes = 0;
    loop.onDoEvents = [&] {
      handOvers.push_back(static_cast<std::uint32_t>(clock.ticks - 0xFFFFFF00u));
      if (display.copies.empty()) crackRefreshes = handOvers.size();
    };
    Randomizer random;
    IntroEffect(display, snapshot, black, random, clock, loop, c.refreshHz);
    EXPECT_EQ(crackRefreshes, std::min<size_t>(40, static_cast<size_t>(std::lround(300 / c.periodMs))));
    ASSERT_GE(handOvers.size(), crackRefreshes + 83) << "at least 83 slide frames on a screen 1024 wide";
    for (size_t n = 0; n < handOvers.size(); ++n)  // one hand-over a refresh
      EXPECT_GE(handOvers[n], static_cast<std::uint32_t>(n * c.periodMs)) << "refresh " << n;
    const double lasted = handOvers.back();
    EXPECT_LT(lasted, handOvers.size() * c.periodMs + 1) << "no refresh is skipped";
  }
}

TEST(RefreshPacer, AFrameLateByAWholeRefreshStartsTheCountAnew) {
  NullClock clock;
  FakeEventLoop loop;
  loop.onWait = [&](int timeoutMs) { clock.ticks += static_cast<std::uint32_t>(timeoutMs); };
  RefreshPacer pace(clock, loop, 50);  // 20 ms
  pace.WaitForNextRefresh();
  EXPECT_EQ(clock.ticks, 20u);
  clock.ticks = 75;  // the frame took 55 ms
  pace.WaitForNextRefresh();
  EXPECT_EQ(clock.ticks, 75u) << "no wait for a refresh long gone";
  pace.WaitForNextRefresh();
  EXPECT_EQ(clock.ticks, 95u) << "one refresh after the late frame, not a hurried catch-up";
}

TEST(DrawCrack, FillsTheEvenRowsWithinTheScreenAndDrawsOneLineARow) {
  struct Case {
    int width, height, firstPenX;
  } cases[] = {{1024, 768, 512}, {1367, 101, 684}, {4, 40, 2}};  // 683.5 rounds to the even 684
  for (const auto& [width, height, firstPenX] : cases) {
    NullSurface display(width, height);
    Randomizer random;
    PacedLoop paced;
    const Crack crack = DrawCrack(display, random, paced.clock, paced.loop, paced.pace);

    ASSERT_EQ(crack.CrackColumn.size(), static_cast<size_t>(height) + 1);
    EXPECT_GE(crack.StepWidth, 3);
    EXPECT_LE(crack.StepWidth, 7);
    double widest = 0;
    for (int y = 0; y <= height; ++y) {
      const double c = crack.CrackColumn[static_cast<size_t>(y)];
      if (y % 2) {
        EXPECT_EQ(c, 0) << "odd row " << y;
        continue;
      }
      if (y == height) continue;
      EXPECT_GE(c, 0);
      EXPECT_LE(c, width);
      widest = std::max({widest, c, width - c});
    }
    EXPECT_EQ(crack.Spread, widest) << width;
    EXPECT_GE(crack.Spread, std::min(width / 2.0 + crack.StepWidth, 1.0 * width)) << width;
    ASSERT_EQ(display.lines.size(), static_cast<size_t>((height + 1) / 2));
    EXPECT_EQ(display.lines.front().y0, 0);
    EXPECT_EQ(display.lines.front().y1, 0);  // the first segment runs along the top row
    EXPECT_EQ(display.lines.front().x0, firstPenX);
    EXPECT_EQ(display.lines.back().y1, (height - 1) / 2 * 2);
    for (const auto& line : display.lines) EXPECT_EQ(line.colour, kBlack);
  }
}

TEST(DrawCrack, ANarrowScreenKeepsTheCrackOnItsEdges) {
  NullSurface display(4, 60);
  Randomizer random;
  PacedLoop paced;
  const Crack crack = DrawCrack(display, random, paced.clock, paced.loop, paced.pace);
  EXPECT_EQ(crack.Spread, 4);  // every step of 3 to 7 from the middle leaves the screen
  EXPECT_TRUE(crack.CrackColumn[0] == 0 || crack.CrackColumn[0] == 4);
}

TEST(DrawCrack, SuccessiveRowsDrawFreshNumbersWhileTheClockStandsStill) {
  NullSurface display(1024, 400);
  Randomizer random;
  PacedLoop paced;  // its time of day never moves
  const Crack crack = DrawCrack(display, random, paced.clock, paced.loop, paced.pace);
  int left = 0, right = 0;
  for (int y = 2; y < 400; y += 2) {
    const double step = crack.CrackColumn[static_cast<size_t>(y)] - crack.CrackColumn[static_cast<size_t>(y - 2)];
    left += step < 0;
    right += step > 0;
  }
  EXPECT_GT(left, 50);
  EXPECT_GT(right, 50);
}

}  // namespace
}  // namespace veloria
