// The result of the most recent platform call that stores one (MCI codes, PlaySound, the dialog's
// calls). Only the code that made the call reads it, right afterwards. One thread: no lock.
#pragma once

#include <cstdint>

namespace veloria {

inline std::int32_t LastResult = 0;

}  // namespace veloria
