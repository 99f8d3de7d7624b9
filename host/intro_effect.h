// The intro: a black crack wanders down the desktop snapshot, then the two halves slide apart onto
// black, faster and faster, until both have left the screen.
#pragma once

#include <vector>

namespace veloria {

class Clock;
class EventLoop;
class Randomizer;
class RefreshPacer;
class Surface;

// What the crack leaves for the slide.
struct Crack {
  std::vector<double> CrackColumn;  // x of the crack at row y, H + 1 entries; the even rows filled
  int StepWidth = 0;                // 3 to 7
  double Spread = 0;                // the largest distance from the crack to the farther side edge
};

// One row of the crack: x moves StepWidth to the left when r >= 0.5, to the right otherwise, and
// is clamped to [0, W]; a clamped crack sets Spread to W. Spread then grows to x and to W - x.
void StepCrack(double& x, double& Spread, double r, int StepWidth, double W);

// The first phase: seeds the generator from the clock for the step width and again for every even
// row, and draws the crack down Display at the display's pace, an equal share of its rows at each
// refresh for about kCrackDrawMs (one row a refresh on a screen of fewer rows than that), handing
// control to the loop once after each share. The whole crack stays for one refresh.
inline constexpr int kCrackDrawMs = 300;
Crack DrawCrack(Surface& Display, Randomizer& random, Clock& clock, EventLoop& loop, RefreshPacer& pace);

// The second phase: each frame copies the halves of the clean snapshot, two rows at a time, away
// from the crack and the black picture into the gap, then hands control to the loop once and
// waits for the next refresh of the display, so that every frame is seen. Returns the number of
// frames drawn.
int SlideApart(Surface& Display, const Surface& snapshot, const Surface& black, const Crack& crack, EventLoop& loop,
               RefreshPacer& pace);

// Both phases on Display: the snapshot is Master(1), the black picture Master(0); refreshHz is the
// display's (0: not known).
void IntroEffect(Surface& Display, const Surface& snapshot, const Surface& black, Randomizer& random, Clock& clock,
                 EventLoop& loop, int refreshHz);

}  // namespace veloria
