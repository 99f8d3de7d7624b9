// The null platform's clock: a tick count that moves only when the null loop waits (or a test
// moves it), and a time of day that stays where the test sets it.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace veloria {

class NullClock final : public Clock {
 public:
  std::uint32_t ticks = 0;          // virtual milliseconds; wraps around as GetTickCount does
  double secondsSinceMidnight = 0;  // the time of day
  int timeReads = 0;                // how often the time of day was read

  std::uint32_t TickCount() override { return ticks; }
  double SecondsSinceMidnight() override {
    ++timeReads;
    return secondsSinceMidnight;
  }
};

}  // namespace veloria
