// Running the real programs as the unprivileged user "nobody" (the tests run as root).
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace veloria::testing {

inline constexpr uid_t kNobody = 65534;

// The program run as nobody (no other groups) with only the environment given: DISPLAY, HOME and
// PATH=/usr/bin:/bin, then the extra NAME=VALUE entries.
std::unique_ptr<Process> RunAsNobody(const std::string& display, const std::string& home, const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment = {});

}  // namespace veloria::testing
