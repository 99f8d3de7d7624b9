/*
 * Draws a jagged black line down the display, then parts a clean snapshot along that line until
 * black remains. DrawCrack records the x of each even row and the running Spread, and SlideApart
 * needs both, so the order of the two phases is fixed. One RefreshPacer times both, and the event
 * loop runs between frames.
 */
#include "host/intro_effect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/number_text.h"
#include "core/random.h"
#include "host/refresh_pacer.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/surface.h"

namespace veloria {
namespace {

constexpr int kStripRows = 2;

// Positions and sizes reach the drawing calls as whole pixels, halves to the even neighbour.
int Pixel(double value) { return RoundHalfEvenTo<std::int32_t>(value).value_or(0); }

}  // namespace

// Spread carries over from row to row and only grows. With W 100, x 50, StepWidth 7 and r 0.7, x
// becomes 43 and Spread at least 57.
void StepCrack(double& x, double& Spread, double r, int StepWidth, double W) {
  if (static_cast<int>(2 * r) != 0)
    x -= StepWidth;
  else
    x += StepWidth;
  if (x < 0) {
    x = 0;
    Spread = W;
  }
  if (x > W) {
    x = W;
    Spread = W;
  }
  if (Spread < x) Spread = x;
  if (Spread < W - x) Spread = W - x;
}

Crack DrawCrack(Surface& Display, Randomizer& random, Clock& clock, EventLoop& loop, RefreshPacer& pace) {
  const int H = Display.Height();
  const double W = Display.Width();
  Crack crack;
  crack.CrackColumn.assign(static_cast<size_t>(H > 0 ? H : 0) + 1, 0.0);
  double x = W / 2;
  int penX = Pixel(x), penY = 0;

  random.Seed(clock.SecondsSinceMidnight());
  crack.StepWidth = static_cast<int>(random.Next() * 5 + 3);
  crack.Spread = 0;

  const int rows = H > 0 ? (H + 1) / 2 : 0;
  // At 60 Hz this gives 18 refreshes, so 540 rows go 30 at a time. With no rows it is 0, and the
  // loop that divides by it never runs.
  const int refreshes = std::min(rows, std::max(1, static_cast<int>(std::lround(kCrackDrawMs / pace.PeriodMs()))));
  int row = 0;
  for (int refresh = 1; refresh <= refreshes; ++refresh) {
    // Rows up to this refresh's share of the whole, so that the shares differ by one row at most.
    for (const int end = rows * refresh / refreshes; row < end; ++row) {
      const int y = 2 * row;
      random.Seed(clock.SecondsSinceMidnight());
      StepCrack(x, crack.Spread, random.Next(), crack.StepWidth, W);
      crack.CrackColumn[static_cast<size_t>(y)] = x;
      Display.DrawLine(penX, penY, Pixel(x), y, kBlack);
      penX = Pixel(x);
      penY = y;
    }
    loop.DoEvents();
    pace.WaitForNextRefresh();
  }
  return crack;
}

int SlideApart(Surface& Display, const Surface& snapshot, const Surface& black, const Crack& crack, EventLoop& loop,
               RefreshPacer& pace) {
  double Offset = 0;
  double Speed = 2;
  int frames = 0;
  const double passes = crack.Spread;
  for (int pass = 1; pass <= passes; ++pass) {
    Speed += 0.1;
    Offset -= Speed;
    // Ends the slide before the pass limit does, as each pass moves more than 2 pixels. With
    // Spread 960, frame 119 stands at -952 and pass 120 reaches -966.
    if (std::fabs(Offset) > crack.Spread) break;
    const double W = Display.Width();
    const int H = Display.Height();
    // The height is read anew each frame, so the size check keeps a taller display from reading
    // past CrackColumn.
    for (int y = 0; y <= H - 1 && static_cast<size_t>(y) < crack.CrackColumn.size(); y += 2) {
      const double c = crack.CrackColumn[static_cast<size_t>(y)];
      Display.CopyFrom(Pixel(Offset), y, Pixel(c), kStripRows, snapshot, 0, y);
      Display.CopyFrom(Pixel(c - Offset), y, Pixel(W - c), kStripRows, snapshot, Pixel(c), y);
      // Offset is negative, so the gap runs from c + Offset to c - Offset: for c 100 and Offset
      // -2.1, 4 pixels from 98.
      Display.CopyFrom(Pixel(c + Offset), y, Pixel(-2 * Offset), kStripRows, black, Pixel(c + Offset), y);
    }
    ++frames;
    loop.DoEvents();
    pace.WaitForNextRefresh();
  }
  return frames;
}

void IntroEffect(Surface& Display, const Surface& snapshot, const Surface& black, Randomizer& random, Clock& clock,
                 EventLoop& loop, int refreshHz) {
  RefreshPacer pace(clock, loop, refreshHz);
  const Crack crack = DrawCrack(Display, random, clock, loop, pace);
  SlideApart(Display, snapshot, black, crack, loop, pace);
}

}  // namespace veloria
