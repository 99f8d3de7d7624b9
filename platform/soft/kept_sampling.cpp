#include "platform/soft/kept_sampling.h"

#include <algorithm>
#include <cstring>

#include "platform/soft/texel_vectors.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace veloria::soft {
namespace {

using UInts4 = std::uint32_t __attribute__((vector_size(16)));

constexpr int kBlocksAStep = 4;  // a lane each

// PortableLog2 and LevelOfDetail in lanes: the squared footprint's level of detail, -1 below 1/2.
[[gnu::always_inline]] inline Floats4 LevelOfDetail4(Floats4 rho2) {
  const UInts4 bits = reinterpret_cast<UInts4>(rho2);
  // Every footprint of 1/2 or more is a normal number: m 2^e, m in [0.5, 1), from its bits.
  const Ints4 exponent = reinterpret_cast<Ints4>((bits >> 23) & 0xFF) - 126;
  const Floats4 m = reinterpret_cast<Floats4>((bits & 0x807FFFFFu) | (126u << 23));
  const float r = 0.70710678f;
  const Floats4 t = (m - r) / (m + r);
  const Floats4 t2 = t * t;
  const Floats4 series = t * (1.0f + t2 * (1.0f / 3 + t2 * (1.0f / 5 + t2 * (1.0f / 7))));
  const Floats4 log2 = __builtin_convertvector(exponent, Floats4) - 0.5f + 2.8853900817779268f * series;
  const Floats4 infinite = Floats4{} + __builtin_inff();
  const Floats4 bounded = rho2 == infinite ? Floats4{} + 128.0f : log2;
  return rho2 >= 0.5f ? 0.5f * bounded : Floats4{} - 1.0f;
}

// The levels that trilinear filtering reads at a level of detail (Sampler::Choose): first and
// second, blended with weight; one level alone is blended with itself at weight 0, which leaves it.
struct Choice {
  Ints4 first, second, weight;
  bool single;  // in every lane
};

[[gnu::always_inline]] inline Choice Choose4(Floats4 lod, int count) {
  const Ints4 lower = __builtin_convertvector(lod, Ints4);  // floor where lod > 0
  const Ints4 magnified = lod <= 0.0f, beyond = lod >= static_cast<float>(count - 1);
  const Ints4 alone = magnified | beyond;
  const Ints4 first = magnified ? Ints4{} : beyond ? Ints4{} + (count - 1) : lower;
  const Ints4 weight = __builtin_convertvector((lod - __builtin_convertvector(lower, Floats4)) * 256.0f, Ints4);
  return {first, alone ? first : lower + 1, alone ? Ints4{} : weight, (alone[0] & alone[1] & alone[2] & alone[3]) != 0};
}

// One level in each lane: its size as a float and the masks and stride of its texels.
struct LevelLanes {
  Floats4 width, height;
  Ints4 columns, lines, stride;
};

[[gnu::always_inline]] inline LevelLanes LevelsOf(const WideLevels& levels, Ints4 level) {
  Ints4 widthLog2 = levels.widthLog2 - level, heightLog2 = levels.heightLog2 - level;
  widthLog2 = widthLog2 > 0 ? widthLog2 : Ints4{};
  heightLog2 = heightLog2 > 0 ? heightLog2 : Ints4{};
  const Ints4 width = (Ints4{} + 1) << widthLog2, height = (Ints4{} + 1) << heightLog2;
  return {reinterpret_cast<Floats4>((widthLog2 + 127) << 23), reinterpret_cast<Floats4>((heightLog2 + 127) << 23), width - 1,
          height - 1, width + 1};
}

// LevelView::Sample (linear) of one level a lane at a corner of four blocks; outside gets the
// lanes whose coordinates Split does not convert at once.
[[gnu::always_inline]] inline Texels4 SampleLevels(const WideLevels& levels, Ints4 level, const LevelLanes& sizes, Floats4 u,
                                                   Floats4 v, Ints4& outside) {
  const Floats4 s = u * sizes.width - 0.5f, t = v * sizes.height - 0.5f;
  outside |= ~((s >= 0.0f) & (s < 4194304.0f) & (t >= 0.0f) & (t < 4194304.0f));
  const Ints4 fixedS = __builtin_convertvector(s * 256.0f, Ints4), fixedT = __builtin_convertvector(t * 256.0f, Ints4);
  const Ints4 at = ((fixedT >> 8) & sizes.lines) * sizes.stride + ((fixedS >> 8) & sizes.columns);
  const Texel* upper[4];
  const Texel* lower[4];
  for (int k = 0; k < 4; ++k) {
    upper[k] = levels.lanes[level[k]] + at[k];
    lower[k] = upper[k] + sizes.stride[k];
  }
  return Filter4(upper, lower, SpreadWeights(fixedS & 255), SpreadWeights(fixedT & 255));
}

// The red, green and blue bytes of eight pixels in a row, from the even and the odd ones.
void PackRgb(std::uint8_t* rgb, Texels4 even, Texels4 odd) {
  for (int k = 0; k < 2 * kBlocksAStep; ++k, rgb += 3) {
    const Texel texel = k & 1 ? odd[k >> 1] : even[k >> 1];
    rgb[0] = static_cast<std::uint8_t>(texel >> 16);
    rgb[1] = static_cast<std::uint8_t>(texel >> 32);
    rgb[2] = static_cast<std::uint8_t>(texel);
  }
}

#if defined(__SSE2__)
// The same with two shuffles: the bytes of each pixel are blue, red, green, alpha after the pack.
[[gnu::target("avx2")]] void PackRgbAvx2(std::uint8_t* rgb, Texels4 even, Texels4 odd) {
  const __m256i e = reinterpret_cast<__m256i>(even), o = reinterpret_cast<__m256i>(odd);
  // Pixels 0 1 and 4 5, 2 3 and 6 7: the pack puts 0 to 3 in the lower half and 4 to 7 in the upper.
  const __m256i bytes = _mm256_packus_epi16(_mm256_unpacklo_epi64(e, o), _mm256_unpackhi_epi64(e, o));
  const __m256i order = _mm256_setr_epi8(1, 2, 0, 5, 6, 4, 9, 10, 8, 13, 14, 12, -1, -1, -1, -1,  //
                                         1, 2, 0, 5, 6, 4, 9, 10, 8, 13, 14, 12, -1, -1, -1, -1);
  const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(bytes, order), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb), _mm256_castsi256_si128(packed));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(rgb + 16), _mm256_extracti128_si256(packed, 1));
}
#endif

template <bool kAvx2>
[[gnu::always_inline]] inline std::uint32_t SampleBlocks(const WideLevels& levels, const PairPlanes& planes, int blockFirst,
                                                         int blocks, const PairTexels& out) {
  const float texelsX = static_cast<float>(1 << levels.widthLog2), texelsY = static_cast<float>(1 << levels.heightLog2);
  std::uint32_t oneByOne = 0;
  for (int step = 0; step < blocks; step += kBlocksAStep) {
    const int bx = blockFirst + 2 * step;
    // At each corner of the blocks (upper left, upper right, lower left, lower right), the blocks
    // side by side: as Rasterise forms them.
    Floats4 u[4], v[4];
    for (int c = 0; c < 4; ++c) {
      const int r = c >> 1;
      const Doubles4 x = Doubles4{0, 2, 4, 6} + static_cast<double>(bx + (c & 1));
      const Doubles4 w = 1.0 / (planes.q.a * x + planes.q.row[r] + planes.q.c);
      u[c] = __builtin_convertvector((planes.uq.a * x + planes.uq.row[r] + planes.uq.c) * w, Floats4);
      v[c] = __builtin_convertvector((planes.vq.a * x + planes.vq.row[r] + planes.vq.c) * w, Floats4);
    }
    const Floats4 dudx = (u[1] - u[0]) * texelsX, dvdx = (v[1] - v[0]) * texelsY;
    const Floats4 dudy = (u[2] - u[0]) * texelsX, dvdy = (v[2] - v[0]) * texelsY;
    const Floats4 across = dudx * dudx + dvdx * dvdx, down = dudy * dudy + dvdy * dvdy;
    const Choice choice = Choose4(LevelOfDetail4(across < down ? down : across), levels.count);  // std::max

    Ints4 outside{};
    Texels4 texels[4];
    const LevelLanes first = LevelsOf(levels, choice.first);
    for (int c = 0; c < 4; ++c) texels[c] = SampleLevels(levels, choice.first, first, u[c], v[c], outside);
    if (!choice.single) {
      const LevelLanes second = LevelsOf(levels, choice.second);
      const Texels4 weight = SpreadWeights(choice.weight);
      for (int c = 0; c < 4; ++c) texels[c] = Lerp4(texels[c], SampleLevels(levels, choice.second, second, u[c], v[c], outside), weight);
    }

    const int count = std::min(kBlocksAStep, blocks - step);
    for (int k = 0; k < count; ++k) oneByOne |= outside[k] ? 1u << (step + k) : 0u;
    const int end = bx + 2 * count - 1;
    for (int r = 0; r < 2; ++r) {
      const int from = std::max(bx, out.first[r]), to = std::min(end, out.last[r]);
      if (from > to) continue;
      std::uint8_t* row = out.rgb + out.start[r];
#if defined(__SSE2__)
      if constexpr (kAvx2) {
        if (from == bx && to == bx + 2 * kBlocksAStep - 1) {
          PackRgbAvx2(row + 3 * bx, texels[2 * r], texels[2 * r + 1]);
          continue;
        }
      }
#endif
      std::uint8_t rgb[6 * kBlocksAStep];
      PackRgb(rgb, texels[2 * r], texels[2 * r + 1]);
      std::memcpy(row + 3 * from, rgb + 3 * (from - bx), static_cast<size_t>(to - from + 1) * 3);
    }
  }
  return oneByOne;
}

std::uint32_t SampleKeptBlocksSse2(const WideLevels& levels, const PairPlanes& planes, int blockFirst, int blocks,
                                   const PairTexels& texels) {
  return SampleBlocks<false>(levels, planes, blockFirst, blocks, texels);
}

[[gnu::target("avx2")]] std::uint32_t SampleKeptBlocksAvx2(const WideLevels& levels, const PairPlanes& planes, int blockFirst,
                                                           int blocks, const PairTexels& texels) {
  return SampleBlocks<true>(levels, planes, blockFirst, blocks, texels);
}

}  // namespace

std::uint32_t SampleKeptBlocks(VectorLanes lanes, const WideLevels& levels, const PairPlanes& planes, int blockFirst, int blocks,
                               const PairTexels& texels) {
  return lanes == VectorLanes::Avx2 ? SampleKeptBlocksAvx2(levels, planes, blockFirst, blocks, texels)
                                    : SampleKeptBlocksSse2(levels, planes, blockFirst, blocks, texels);
}

}  // namespace veloria::soft
