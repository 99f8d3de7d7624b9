// Clocks: the millisecond tick count (GetTickCount) and the time of day.
#pragma once

#include <cstdint>

namespace veloria {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since some fixed point; wraps around after 2^32 ms.
  virtual std::uint32_t TickCount() = 0;
  // Local time of day in seconds since midnight, with its fraction.
  virtual double SecondsSinceMidnight() = 0;
};

}  // namespace veloria
