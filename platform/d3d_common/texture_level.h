// One mip level of a texture in memory, as the devices keep the lockable copy of a texture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace veloria::d3d_common {

struct TextureLevel {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bgra;  // A8R8G8B8 in memory order
  // What the software filter reads, which PrepareForFiltering fills whenever bgra changes (when a
  // size does not match, the filter reads bgra and skips nothing). For each texel, whether it and
  // its right, lower and lower right neighbours (wrapping) are all black, so that filtering there
  // adds nothing:
  std::vector<std::uint8_t> blackBlocks;
  // and the texel with its channels in 16-bit lanes, blue in bits 0 to 7, red in 16 to 23, green
  // in 32 to 39, alpha in 48 to 55, so that one multiply weights all four; (width + 1) x (height + 1)
  // of them, line by line, the first column and line repeated after the last, so that a texel's
  // right and lower neighbours lie next to it and below it without wrapping:
  std::vector<std::uint64_t> lanes;
  // The blocks that are not all black lie in columns litLeft to litRight and lines litTop to
  // litBottom, so that a filter tap pair starting outside them reads black. PrepareForFiltering
  // leaves litLeft = width and litRight = -1 when all are black, the whole level when not known.
  int litLeft = 0, litRight = -1, litTop = 0, litBottom = -1;
  // and their column plus line from litSumLow to litSumHigh, column minus line from litDiffLow to
  // litDiffHigh, so that the corners of that box can be cut off (the same ends when not known).
  int litSumLow = 0, litSumHigh = -1, litDiffLow = 0, litDiffHigh = -1;
};

// A stored texel (4 bytes, A8R8G8B8) in the lanes' layout.
inline std::uint64_t TexelLanes(const std::uint8_t* bgra) {
  return bgra[0] | std::uint64_t{bgra[2]} << 16 | std::uint64_t{bgra[1]} << 32 | std::uint64_t{bgra[3]} << 48;
}

// Where texel (x, y), 0 <= x <= width and 0 <= y <= height, lies in lanes.
inline size_t LaneIndex(const TextureLevel& level, int x, int y) {
  return static_cast<size_t>(y) * static_cast<size_t>(level.width + 1) + static_cast<size_t>(x);
}

void PrepareForFiltering(TextureLevel& level);

}  // namespace veloria::d3d_common
