/*
 * Tells wrapping monotonic milliseconds and the local time of day through clock_gettime.
 */
#pragma once

#include "platform/clock.h"

namespace veloria {

class PosixClock final : public Clock {
 public:
  std::uint32_t TickCount() override;
  double SecondsSinceMidnight() override;
};

}  // namespace veloria
