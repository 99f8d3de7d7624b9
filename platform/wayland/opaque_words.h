// Words 0x00RRGGBB made 0xFFRRGGBB on their way into a wl_shm buffer: XRGB8888 leaves the top byte
// unused, yet some compositors (weston 10 with its pixman renderer) blend by it, and a frame with
// it clear would not show there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veloria {

// `to` may be `from` itself.
void CopyOpaque(const std::uint32_t* from, std::uint32_t* to, std::size_t count);

}  // namespace veloria
