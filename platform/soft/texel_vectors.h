// Texels with each channel in a 16-bit lane (d3d_common::TexelLanes), and four pixels side by side
// in GCC's vector types, so that the same code compiles to SSE2 and, in the functions made for it,
// to AVX2. Every lane does the scalar filter's own operations: the results are the same to the bit.
#pragma once

#include <cstdint>

namespace veloria::soft {

using Texel = std::uint64_t;
using Doubles4 = double __attribute__((vector_size(32)));
using Floats4 = float __attribute__((vector_size(16)));
using Ints4 = std::int32_t __attribute__((vector_size(16)));
using Texels4 = std::uint64_t __attribute__((vector_size(32)));

}  // namespace veloria::soft
