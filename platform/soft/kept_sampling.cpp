#include "platform/soft/kept_sampling.h"

#include <algorithm>
#include <cstring>

#include "platform/soft/texel_vectors.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace veloria::soft {
namespace {

// A value for each of n blocks side by side.
template <int n>
struct Blocks {
  static constexpr int kCount = n;
  typedef float Floats __attribute__((vector_size(4 * n)));
  typedef std::int32_t Ints __attribute__((vector_size(4 * n)));
  typedef std::uint32_t UInts __attribute__((vector_size(4 * n)));
};

#if defined(__SSE2__)
// The AVX2 steps lerp as Lerp4 in fewer instructions: a 256 + (b - a) w + 128 >> 8 is
// a + ((b - a) (128 w) + 2^14 >> 15), which one multiply with rounding gives (no lane leaves 16
// bits); their weights are spread over the lanes as 128 w.
struct ScaledLerpAvx2 {
  [[gnu::target("avx2")]] Texels4 operator()(Texels4 a, Texels4 b, Texels4 scaled) const {
    const __m256i from = reinterpret_cast<__m256i>(a);
    return reinterpret_cast<Texels4>(
        _mm256_add_epi16(from, _mm256_mulhrs_epi16(_mm256_sub_epi16(reinterpret_cast<__m256i>(b), from), reinterpret_cast<__m256i>(scaled))));
  }
};

// 128 w of the quarter'th four of eight lanes in each of their texels' lanes, in two shuffles.
template <int quarter>
[[gnu::target("avx2")]] Texels4 ScaledQuarterAvx2(Blocks<8>::Ints w) {
  constexpr int k = 4 * quarter;
  const __m256i pairs = _mm256_permutevar8x32_epi32(_mm256_slli_epi32(reinterpret_cast<__m256i>(w), 7),
                                                    _mm256_setr_epi32(k, k, k + 1, k + 1, k + 2, k + 2, k + 3, k + 3));
  const __m256i words = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9,  //
                                         0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9);
  return reinterpret_cast<Texels4>(_mm256_shuffle_epi8(pairs, words));
}
#endif

// Lerp4 for n lanes, and its weights (0 to 255) for four of them in the form it takes.
template <typename B>
struct LanesLerp {
  [[gnu::always_inline]] Texels4 operator()(Texels4 a, Texels4 b, Texels4 w) const { return Lerp4(a, b, w); }
  template <int quarter>
  [[gnu::always_inline]] static Texels4 Weights(typename B::Ints w) {
    return SpreadWeights(Ints4{w[4 * quarter], w[4 * quarter + 1], w[4 * quarter + 2], w[4 * quarter + 3]});
  }
};

#if defined(__SSE2__)
template <>
struct LanesLerp<Blocks<8>> : ScaledLerpAvx2 {
  template <int quarter>
  [[gnu::always_inline]] static Texels4 Weights(Blocks<8>::Ints w) {
    return ScaledQuarterAvx2<quarter>(w);
  }
};
#endif

// PortableLog2 and LevelOfDetail in lanes: the squared footprint's level of detail, -1 below 1/2.
template <typename B>
[[gnu::always_inline]] inline typename B::Floats LevelOfDetail(typename B::Floats rho2) {
  using Floats = typename B::Floats;
  using Ints = typename B::Ints;
  using UInts = typename B::UInts;
  const UInts bits = reinterpret_cast<UInts>(rho2);
  // Every footprint of 1/2 or more is a normal number: m 2^e, m in [0.5, 1), from its bits.
  const Ints exponent = reinterpret_cast<Ints>((bits >> 23) & 0xFF) - 126;
  const Floats m = reinterpret_cast<Floats>((bits & 0x807FFFFFu) | (126u << 23));
  const float r = 0.70710678f;
  const Floats t = (m - r) / (m + r);
  const Floats t2 = t * t;
  const Floats series = t * (1.0f + t2 * (1.0f / 3 + t2 * (1.0f / 5 + t2 * (1.0f / 7))));
  const Floats log2 = __builtin_convertvector(exponent, Floats) - 0.5f + 2.8853900817779268f * series;
  const Floats bounded = rho2 == (Floats{} + __builtin_inff()) ? Floats{} + 128.0f : log2;
  return rho2 >= 0.5f ? 0.5f * bounded : Floats{} - 1.0f;
}

// The levels that trilinear filtering reads at a level of detail (Sampler::Choose): first and
// second, blended with weight; one level alone is blended with itself at weight 0, which leaves it.
template <typename B>
struct Choice {
  typename B::Ints first, second, weight;
  bool single;  // in every lane
};

template <typename B>
[[gnu::always_inline]] inline Choice<B> Choose(typename B::Floats lod, int count) {
  using Ints = typename B::Ints;
  const Ints lower = __builtin_convertvector(lod, Ints);  // floor where lod > 0
  const Ints magnified = lod <= 0.0f, beyond = lod >= static_cast<float>(count - 1);
  const Ints alone = magnified | beyond;
  const Ints first = magnified ? Ints{} : beyond ? Ints{} + (count - 1) : lower;
  const Ints weight = __builtin_convertvector((lod - __builtin_convertvector(lower, typename B::Floats)) * 256.0f, Ints);
  bool single = true;
  for (int k = 0; k < B::kCount; ++k) single = single && alone[k] != 0;
  return {first, alone ? first : lower + 1, alone ? Ints{} : weight, single};
}

// One level in each lane: its size as a float, the masks of its texels and the stride of its lanes.
template <typename B>
struct LevelLanes {
  typename B::Floats width, height;
  typename B::Ints columns, lines, stride;
};

template <typename B>
[[gnu::always_inline]] inline LevelLanes<B> LevelsOf(const WideLevels& levels, typename B::Ints level) {
  using Ints = typename B::Ints;
  using Floats = typename B::Floats;
  Ints widthLog2 = levels.widthLog2 - level, heightLog2 = levels.heightLog2 - level;
  widthLog2 = widthLog2 > 0 ? widthLog2 : Ints{};
  heightLog2 = heightLog2 > 0 ? heightLog2 : Ints{};
  const Ints width = (Ints{} + 1) << widthLog2, height = (Ints{} + 1) << heightLog2;
  return {reinterpret_cast<Floats>((widthLog2 + 127) << 23), reinterpret_cast<Floats>((heightLog2 + 127) << 23), width - 1,
          height - 1, width + 1};
}

// LevelView::Sample (linear) of one level a lane at one corner of the blocks, four blocks at a
// time; outside gets the lanes whose coordinates Split does not convert at once.
template <typename B>
[[gnu::always_inline]] inline void SampleLevels(const WideLevels& levels, typename B::Ints level, const LevelLanes<B>& sizes,
                                                typename B::Floats u, typename B::Floats v, typename B::Ints& outside,
                                                Texels4 (&texels)[B::kCount / 4]) {
  using Ints = typename B::Ints;
  const typename B::Floats s = u * sizes.width - 0.5f, t = v * sizes.height - 0.5f;
  outside |= ~((s >= 0.0f) & (s < 4194304.0f) & (t >= 0.0f) & (t < 4194304.0f));
  const Ints fixedS = __builtin_convertvector(s * 256.0f, Ints), fixedT = __builtin_convertvector(t * 256.0f, Ints);
  const Ints at = ((fixedT >> 8) & sizes.lines) * sizes.stride + ((fixedS >> 8) & sizes.columns);
  const Ints wx = fixedS & 255, wy = fixedT & 255;
  auto filter = [&]<int quarter>() {
    const Texel* upper[4];
    const Texel* lower[4];
    for (int k = 0; k < 4; ++k) {
      const int lane = 4 * quarter + k;
      upper[k] = levels.lanes[level[lane]] + at[lane];
      lower[k] = upper[k] + sizes.stride[lane];
    }
    using Lerp = LanesLerp<B>;
    texels[quarter] = Filter4(upper, lower, Lerp::template Weights<quarter>(wx), Lerp::template Weights<quarter>(wy), Lerp{});
  };
  filter.template operator()<0>();
  if constexpr (B::kCount == 8) filter.template operator()<1>();
}

// The red, green and blue bytes of eight pixels in a row, from the even and the odd ones.
void PackRgb(std::uint8_t* rgb, Texels4 even, Texels4 odd) {
  for (int k = 0; k < 8; ++k, rgb += 3) {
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

// Samples n blocks a step; kAvx2: the kept bytes are packed in AVX2's shuffles.
template <int n, bool kAvx2>
[[gnu::always_inline]] inline std::uint32_t SampleBlocks(const WideLevels& levels, const PairPlanes& planes, int blockFirst,
                                                         int blocks, const PairTexels& out) {
  using B = Blocks<n>;
  using Floats = typename B::Floats;
  using Ints = typename B::Ints;
  const float texelsX = static_cast<float>(1 << levels.widthLog2), texelsY = static_cast<float>(1 << levels.heightLog2);
  std::uint32_t oneByOne = 0;
  for (int step = 0; step < blocks; step += n) {
    const int bx = blockFirst + 2 * step;
    // At each corner of the blocks (upper left, upper right, lower left, lower right), the blocks
    // side by side: as Rasterise forms them.
    Floats u[4], v[4];
    for (int c = 0; c < 4; ++c) {
      const int r = c >> 1;
      // Four blocks at a time: the hardware's widest doubles.
      auto divide = [&](int quarter, Floats4& uq, Floats4& vq) {
        const Doubles4 x = Doubles4{0, 2, 4, 6} + static_cast<double>(bx + 8 * quarter + (c & 1));
        const Doubles4 w = 1.0 / (planes.q.a * x + planes.q.row[r] + planes.q.c);
        uq = __builtin_convertvector((planes.uq.a * x + planes.uq.row[r] + planes.uq.c) * w, Floats4);
        vq = __builtin_convertvector((planes.vq.a * x + planes.vq.row[r] + planes.vq.c) * w, Floats4);
      };
      if constexpr (n == 4) {
        divide(0, u[c], v[c]);
      } else {
        Floats4 u0, v0, u1, v1;
        divide(0, u0, v0);
        divide(1, u1, v1);
        u[c] = __builtin_shufflevector(u0, u1, 0, 1, 2, 3, 4, 5, 6, 7);
        v[c] = __builtin_shufflevector(v0, v1, 0, 1, 2, 3, 4, 5, 6, 7);
      }
    }
    const Floats dudx = (u[1] - u[0]) * texelsX, dvdx = (v[1] - v[0]) * texelsY;
    const Floats dudy = (u[2] - u[0]) * texelsX, dvdy = (v[2] - v[0]) * texelsY;
    const Floats across = dudx * dudx + dvdx * dvdx, down = dudy * dudy + dvdy * dvdy;
    const Choice<B> choice = Choose<B>(LevelOfDetail<B>(across < down ? down : across), levels.count);  // std::max

    Ints outside{};
    Texels4 texels[4][n / 4];
    const LevelLanes<B> first = LevelsOf<B>(levels, choice.first);
    for (int c = 0; c < 4; ++c) SampleLevels<B>(levels, choice.first, first, u[c], v[c], outside, texels[c]);
    if (!choice.single) {
      const LevelLanes<B> second = LevelsOf<B>(levels, choice.second);
      for (int c = 0; c < 4; ++c) {
        Texels4 other[n / 4];
        SampleLevels<B>(levels, choice.second, second, u[c], v[c], outside, other);
        using Lerp = LanesLerp<B>;
        texels[c][0] = Lerp{}(texels[c][0], other[0], Lerp::template Weights<0>(choice.weight));
        if constexpr (n == 8) texels[c][1] = Lerp{}(texels[c][1], other[1], Lerp::template Weights<1>(choice.weight));
      }
    }

    const int count = std::min(n, blocks - step);
    for (int k = 0; k < count; ++k) oneByOne |= outside[k] ? 1u << (step + k) : 0u;
    const int end = bx + 2 * count - 1;
    for (int r = 0; r < 2; ++r) {
      const int from = std::max(bx, out.first[r]), to = std::min(end, out.last[r]);
      if (from > to) continue;
      std::uint8_t* const kept = out.rgb + (out.start[r] + std::ptrdiff_t{from} * 3);  // pixel from's bytes
      std::uint8_t rgb[6 * n];
#if defined(__SSE2__)
      if constexpr (kAvx2) {
        const bool whole = from == bx && to == bx + 2 * n - 1;
        for (int quarter = 0; quarter < n / 4; ++quarter)
          PackRgbAvx2((whole ? kept : rgb) + 24 * quarter, texels[2 * r][quarter], texels[2 * r + 1][quarter]);
        if (whole) continue;
      } else
#endif
      {
        for (int quarter = 0; quarter < n / 4; ++quarter) PackRgb(rgb + 24 * quarter, texels[2 * r][quarter], texels[2 * r + 1][quarter]);
      }
      std::memcpy(kept, rgb + 3 * (from - bx), static_cast<size_t>(to - from + 1) * 3);
    }
  }
  return oneByOne;
}

std::uint32_t SampleKeptBlocksSse2(const WideLevels& levels, const PairPlanes& planes, int blockFirst, int blocks,
                                   const PairTexels& texels) {
  return SampleBlocks<4, false>(levels, planes, blockFirst, blocks, texels);
}

[[gnu::target("avx2"), gnu::flatten]] std::uint32_t SampleKeptBlocksAvx2(const WideLevels& levels, const PairPlanes& planes, int blockFirst,
                                                           int blocks, const PairTexels& texels) {
  return SampleBlocks<8, true>(levels, planes, blockFirst, blocks, texels);
}

}  // namespace

std::uint32_t SampleKeptBlocks(VectorLanes lanes, const WideLevels& levels, const PairPlanes& planes, int blockFirst, int blocks,
                               const PairTexels& texels) {
  return lanes == VectorLanes::Avx2 ? SampleKeptBlocksAvx2(levels, planes, blockFirst, blocks, texels)
                                    : SampleKeptBlocksSse2(levels, planes, blockFirst, blocks, texels);
}

}  // namespace veloria::soft
