// Texels with each channel in a 16-bit lane (d3d_common::TexelLanes), four pixels side by side in
// GCC's vector types, so that the same code compiles to SSE2 and, in the functions made for it, to
// AVX2. Every lane does the scalar filter's own operations: the results are the same to the bit.
#pragma once

#include <cstdint>
#include <cstring>

namespace veloria::soft {

using Texel = std::uint64_t;
using Doubles4 = double __attribute__((vector_size(32)));
using Floats4 = float __attribute__((vector_size(16)));
using Ints4 = std::int32_t __attribute__((vector_size(16)));
using Texels4 = std::uint64_t __attribute__((vector_size(32)));
using Lanes4x4 = std::uint16_t __attribute__((vector_size(32)));
using TexelPair = std::uint64_t __attribute__((vector_size(16)));

// A weight (0 to 255) in each of a texel's four lanes.
[[gnu::always_inline]] inline Texels4 SpreadWeights(Ints4 w) {
  constexpr std::uint64_t kEachLane = 0x0001000100010001ull;
  return Texels4{static_cast<std::uint64_t>(w[0]) * kEachLane, static_cast<std::uint64_t>(w[1]) * kEachLane,
                 static_cast<std::uint64_t>(w[2]) * kEachLane, static_cast<std::uint64_t>(w[3]) * kEachLane};
}

// (a (256 - w) + b w + 128) / 256 lane by lane: no lane goes past 255 x 256 + 128, so 16 bits hold it.
[[gnu::always_inline]] inline Texels4 Lerp4(Texels4 a, Texels4 b, Texels4 w) {
  const Lanes4x4 weight = reinterpret_cast<Lanes4x4>(w);
  const Lanes4x4 sum = reinterpret_cast<Lanes4x4>(a) * (256 - weight) + reinterpret_cast<Lanes4x4>(b) * weight + 128;
  return reinterpret_cast<Texels4>(sum >> 8);
}

// The texel pairs (left, right) that start at the four pointers, as the left texels and the right
// ones: pairs 0 and 2, 1 and 3 side by side, then interleaved within each half (one instruction
// each in AVX2).
[[gnu::always_inline]] inline void LoadPairs(const Texel* const (&at)[4], Texels4& left, Texels4& right) {
  TexelPair pairs[4];
  for (int k = 0; k < 4; ++k) std::memcpy(&pairs[k], at[k], sizeof pairs[k]);
  const Texels4 evens = __builtin_shufflevector(pairs[0], pairs[2], 0, 1, 2, 3), odds = __builtin_shufflevector(pairs[1], pairs[3], 0, 1, 2, 3);
  left = __builtin_shufflevector(evens, odds, 0, 4, 2, 6);
  right = __builtin_shufflevector(evens, odds, 1, 5, 3, 7);
}

// Four bilinear samples: the upper pairs of texels at upper, the lower ones at lower (of lanes
// padded so that the right and lower neighbours follow without wrapping), weighted across by wx,
// then down by wy, each lerp(a, b, w) as Lerp4 weights (with the weights in its own form).
template <typename Lerp>
[[gnu::always_inline]] inline Texels4 Filter4(const Texel* const (&upper)[4], const Texel* const (&lower)[4], Texels4 wx, Texels4 wy,
                                              Lerp lerp) {
  Texels4 ul, ur, ll, lr;
  LoadPairs(upper, ul, ur);
  LoadPairs(lower, ll, lr);
  return lerp(lerp(ul, ur, wx), lerp(ll, lr, wx), wy);
}

}  // namespace veloria::soft
