// Words 0x00RRGGBB made 0xFFRRGGBB on their way into a wl_shm buffer: XRGB8888 leaves the top byte
// unused, yet it reaches what reads the compositor's output (weston 10's screenshots take it for
// alpha, and show a frame with it clear as black).
#pragma once

#include <cstddef>
#include <cstdint>

namespace veloria {

void CopyOpaque(const std::uint32_t* from, std::uint32_t* to, std::size_t count);

// The words from `first` up to `end` held some that were not black; first == end where none did.
struct LitWords {
  std::size_t first, end;
};

// The widest vectors the processor offers for MakeOpaque.
enum class OpaqueLanes { Sse2, Avx2 };
OpaqueLanes BestOpaqueLanes();

// Makes the words opaque where they are, and tells which were lit, in the one pass over them; the
// span may reach up to 15 words further on each side than the lit ones.
LitWords MakeOpaque(std::uint32_t* words, std::size_t count, OpaqueLanes lanes = BestOpaqueLanes());

}  // namespace veloria
