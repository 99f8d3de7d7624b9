/*
 * Ticks come from the monotonic clock, which setting the system time does not move; the time of
 * day comes from the local wall clock.
 */
#include "platform/posix/clock_posix.h"

#include <ctime>

namespace veloria {

std::uint32_t PosixClock::TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const unsigned long long ms = static_cast<unsigned long long>(now.tv_sec) * 1000ull + now.tv_nsec / 1000000;
  return static_cast<std::uint32_t>(ms);  // wraps like GetTickCount
}

double PosixClock::SecondsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  const std::time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  // Half a second past 01:02:03 gives 3723.5.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace veloria
