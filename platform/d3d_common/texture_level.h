// One mip level of a texture in memory, as the devices keep the lockable copy of a texture.
#pragma once

#include <cstdint>
#include <vector>

namespace veloria::d3d_common {

struct TextureLevel {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bgra;  // A8R8G8B8 in memory order
  // For each texel, whether it and its right, lower and lower right neighbours (wrapping) are all
  // black, so that filtering there adds nothing; FindBlackBlocks fills it whenever bgra changes,
  // and when its size does not match, nothing is skipped.
  std::vector<std::uint8_t> blackBlocks;
};

void FindBlackBlocks(TextureLevel& level);

}  // namespace veloria::d3d_common
