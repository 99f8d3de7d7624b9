// Words 0x00RRGGBB made 0xFFRRGGBB on their way into a wl_shm buffer: XRGB8888 leaves the top byte
// unused, yet it reaches what reads the compositor's output (weston 10's screenshots take it for
// alpha, and show a frame with it clear as black).
#pragma once

#include <cstddef>
#include <cstdint>

namespace veloria {

void CopyOpaque(const std::uint32_t* from, std::uint32_t* to, std::size_t count);

}  // namespace veloria
