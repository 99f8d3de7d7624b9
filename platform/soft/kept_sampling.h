// The texels of a kept triangle's row pair sampled trilinearly eight 2 x 2 blocks at a time in AVX2:
// the perspective division, the level of detail and its levels, the taps and their weights in
// vector lanes, with the scalar sampler's own operations in its order, so that the bytes are the same.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veloria::soft {

// A texture's levels as the wide sampler reads them: level i holds max(1, width >> i) x
// max(1, height >> i) texels in lanes padded by a column and a line (d3d_common::TextureLevel::lanes).
struct WideLevels {
  static constexpr int kMost = 16;
  const std::uint64_t* lanes[kMost];
  int count;
  int widthLog2, heightLog2;  // of level 0
};

// An attribute over the row pair: a x + row[r] + c at pixel x of row r, the products and sums
// that the scalar sampler forms.
struct PairPlane {
  double a, c, row[2];
};
struct PairPlanes {
  PairPlane q, uq, vq;  // 1/w, u/w, v/w
};

// Where the row pair's kept bytes go: red, green and blue of pixel x of row r at rgb + start[r] +
// 3 x, written for first[r] <= x <= last[r] alone.
struct PairTexels {
  std::uint8_t* rgb;
  std::ptrdiff_t start[2];
  int first[2], last[2];
};

// Samples and writes the blocks at columns blockFirst, blockFirst + 2, ... (blocks of them, at
// most 32), eight a step, on a processor with AVX2: bit k of the result is set where block k reads
// coordinates outside the range that the lanes convert at once, and is to be sampled one point at
// a time (its bytes were written wrong).
[[gnu::target("avx2")]] std::uint32_t SampleKeptBlocksAvx2(const WideLevels& levels, const PairPlanes& planes,
                                                           int blockFirst, int blocks, const PairTexels& texels);

}  // namespace veloria::soft
