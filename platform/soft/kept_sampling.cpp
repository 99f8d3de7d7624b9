#include "platform/soft/kept_sampling.h"

#include <algorithm>
#include <cstring>

#include <immintrin.h>

#include "platform/soft/texel_vectors.h"

namespace veloria::soft {
namespace {

// A value for each of the eight blocks of a step, side by side.
using Floats8 = float __attribute__((vector_size(32)));
using Ints8 = std::int32_t __attribute__((vector_size(32)));
using UInts8 = std::uint32_t __attribute__((vector_size(32)));
constexpr int kBlocksAStep = 8;

// Lerp4 in fewer instructions: a 256 + (b - a) w + 128 >> 8 is a + ((b - a) (128 w) + 2^14 >> 15),
// which one multiply with rounding gives (no lane leaves 16 bits); scaled holds 128 w in each lane.
[[gnu::target("avx2")]] Texels4 ScaledLerp(Texels4 a, Texels4 b, Texels4 scaled) {
  const __m256i from = reinterpret_cast<__m256i>(a);
  const __m256i step =
      _mm256_mulhrs_epi16(_mm256_sub_epi16(reinterpret_cast<__m256i>(b), from), reinterpret_cast<__m256i>(scaled));
  return reinterpret_cast<Texels4>(_mm256_add_epi16(from, step));
}

// The eight lanes of a step are filtered four at a time in two quarters: quarter q holds lanes 2q,
// 2q + 1 in its lower half and 2q + 4, 2q + 5 in its upper one, so that each half of the quarter
// comes from the same half of the lanes and no shuffle crosses halves.
template <int quarter>
constexpr int kQuarterLane[4] = {2 * quarter, 2 * quarter + 1, 2 * quarter + 4, 2 * quarter + 5};

// 128 w (w 0 to 255) of the quarter's lanes in each lane of a texel, in one shuffle within halves.
template <int quarter>
[[gnu::target("avx2")]] Texels4 ScaledWeights(Ints8 w) {
  constexpr char k = 8 * quarter, j = k + 4;
  const __m256i words =
      _mm256_setr_epi8(k, k + 1, k, k + 1, k, k + 1, k, k + 1, j, j + 1, j, j + 1, j, j + 1, j, j + 1,  //
                       k, k + 1, k, k + 1, k, k + 1, k, k + 1, j, j + 1, j, j + 1, j, j + 1, j, j + 1);
  return reinterpret_cast<Texels4>(_mm256_shuffle_epi8(_mm256_slli_epi32(reinterpret_cast<__m256i>(w), 7), words));
}

// The texel pairs at lower and upper side by side: the second load goes into the insert itself.
[[gnu::target("avx2"), gnu::always_inline]] inline Texels4 TwoPairs(const Texel* lower, const Texel* upper) {
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper));
  return reinterpret_cast<Texels4>(_mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1));
}

// The texel pairs (left, right) that start at the four pointers, as the left texels and the right
// ones: pairs 0 and 2, 1 and 3 side by side, then interleaved within each half (one instruction
// each in AVX2).
[[gnu::target("avx2"), gnu::always_inline]] inline void LoadPairs(const Texel* const (&at)[4], Texels4& left,
                                                                  Texels4& right) {
  const Texels4 evens = TwoPairs(at[0], at[2]), odds = TwoPairs(at[1], at[3]);
  left = __builtin_shufflevector(evens, odds, 0, 4, 2, 6);
  right = __builtin_shufflevector(evens, odds, 1, 5, 3, 7);
}

// Four bilinear samples: the upper pairs of texels at upper, the lower ones at lower (of lanes
// padded so that the right and lower neighbours follow without wrapping), weighted across by wx,
// then down by wy (weights as ScaledLerp takes them).
[[gnu::target("avx2"), gnu::always_inline]] inline Texels4 Filter4(const Texel* const (&upper)[4],
                                                                   const Texel* const (&lower)[4], Texels4 wx,
                                                                   Texels4 wy) {
  Texels4 ul, ur, ll, lr;
  LoadPairs(upper, ul, ur);
  LoadPairs(lower, ll, lr);
  return ScaledLerp(ScaledLerp(ul, ur, wx), ScaledLerp(ll, lr, wx), wy);
}

// PortableLog2 and LevelOfDetail in lanes: the squared footprint's level of detail, -1 below 1/2.
[[gnu::target("avx2"), gnu::always_inline]] inline Floats8 LevelOfDetail(Floats8 rho2) {
  const UInts8 bits = reinterpret_cast<UInts8>(rho2);
  // Every footprint of 1/2 or more is a normal number: m 2^e, m in [0.5, 1), from its bits.
  const Ints8 exponent = reinterpret_cast<Ints8>((bits >> 23) & 0xFF) - 126;
  const Floats8 m = reinterpret_cast<Floats8>((bits & 0x807FFFFFu) | (126u << 23));
  const float r = 0.70710678f;
  const Floats8 t = (m - r) / (m + r);
  const Floats8 t2 = t * t;
  const Floats8 series = t * (1.0f + t2 * (1.0f / 3 + t2 * (1.0f / 5 + t2 * (1.0f / 7))));
  const Floats8 log2 = __builtin_convertvector(exponent, Floats8) - 0.5f + 2.8853900817779268f * series;
  const Floats8 bounded = rho2 == (Floats8{} + __builtin_inff()) ? Floats8{} + 128.0f : log2;
  return rho2 >= 0.5f ? 0.5f * bounded : Floats8{} - 1.0f;
}

// Bit k set where lane k of a mask is set, in one instruction.
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned LaneBits(Ints8 mask) {
  return static_cast<unsigned>(_mm256_movemask_ps(reinterpret_cast<__m256>(mask)));
}
constexpr unsigned kEveryLane = (1u << kBlocksAStep) - 1;

// The levels that trilinear filtering reads at a level of detail (Sampler::Choose): first and
// second, blended with weight; one level alone is blended with itself at weight 0, which leaves it.
struct Choice {
  Ints8 first, second, weight;
  bool single;  // in every lane
};

[[gnu::target("avx2"), gnu::always_inline]] inline Choice Choose(Floats8 lod, int count) {
  const Ints8 lower = __builtin_convertvector(lod, Ints8);  // floor where lod > 0
  const Ints8 magnified = lod <= 0.0f, beyond = lod >= static_cast<float>(count - 1);
  const Ints8 alone = magnified | beyond;
  const Ints8 first = magnified ? Ints8{} : beyond ? Ints8{} + (count - 1) : lower;
  const Ints8 weight = __builtin_convertvector((lod - __builtin_convertvector(lower, Floats8)) * 256.0f, Ints8);
  return {first, alone ? first : lower + 1, alone ? Ints8{} : weight, LaneBits(alone) == kEveryLane};
}

// One level in each lane: its size as a float, the masks of its texels, the shift of a line's texels
// and where its lanes start, the upper taps and a line of lanes below them; where every lane reads
// the same level (uniform), one pointer of each stands for all.
template <bool uniform>
struct LevelLanes {
  static constexpr int kStarts = uniform ? 1 : kBlocksAStep;
  Floats8 width, height;
  Ints8 columns, lines, widthLog2;
  const Texel* upper[kStarts];
  const Texel* lower[kStarts];
};

[[gnu::target("avx2"), gnu::always_inline]] inline bool Uniform(Ints8 level) {
  return LaneBits(level == level[0]) == kEveryLane;
}

template <bool uniform>
[[gnu::target("avx2"), gnu::always_inline]] inline LevelLanes<uniform> LevelsOf(const WideLevels& levels, Ints8 level) {
  Ints8 widthLog2 = levels.widthLog2 - level, heightLog2 = levels.heightLog2 - level;
  widthLog2 = widthLog2 > 0 ? widthLog2 : Ints8{};
  heightLog2 = heightLog2 > 0 ? heightLog2 : Ints8{};
  const Ints8 width = (Ints8{} + 1) << widthLog2, height = (Ints8{} + 1) << heightLog2;
  LevelLanes<uniform> sizes;
  sizes.width = reinterpret_cast<Floats8>((widthLog2 + 127) << 23);
  sizes.height = reinterpret_cast<Floats8>((heightLog2 + 127) << 23);
  sizes.columns = width - 1;
  sizes.lines = height - 1;
  sizes.widthLog2 = widthLog2;
  for (int k = 0; k < LevelLanes<uniform>::kStarts; ++k) {
    sizes.upper[k] = levels.lanes[level[k]];
    sizes.lower[k] = sizes.upper[k] + width[k] + 1;
  }
  return sizes;
}

// The taps of a quarter's lanes at their texels at (in lanes of their level),
// filtered with weights wx, wy.
template <int quarter, bool uniform>
[[gnu::target("avx2"), gnu::always_inline]] inline Texels4 FilterQuarter(const LevelLanes<uniform>& sizes,
                                                                         const std::uint32_t (&at)[kBlocksAStep],
                                                                         Ints8 wx, Ints8 wy) {
  const Texel* upper[4];
  const Texel* lower[4];
  for (int k = 0; k < 4; ++k) {
    const int lane = kQuarterLane<quarter>[k], from = uniform ? 0 : lane;
    upper[k] = sizes.upper[from] + at[lane];
    lower[k] = sizes.lower[from] + at[lane];
  }
  return Filter4(upper, lower, ScaledWeights<quarter>(wx), ScaledWeights<quarter>(wy));
}

// LevelView::Sample (linear) of one level a lane at one corner of the eight blocks, filtered four at
// a time; inside keeps only the lanes whose coordinates Split converts at once.
template <bool uniform>
[[gnu::target("avx2"), gnu::always_inline]] inline void SampleLevel(const LevelLanes<uniform>& sizes, Floats8 u,
                                                                    Floats8 v, Ints8& inside, Texels4 (&texels)[2]) {
  const Floats8 s = u * sizes.width - 0.5f, t = v * sizes.height - 0.5f;
  // 0 <= s, t < 2^22: s and t are never -0 (each is a difference with 0.5), so that their bits read
  // as unsigned numbers order them as the floats do, and negative ones and NaNs lie above 2^22.
  const __m256i most = _mm256_max_epu32(reinterpret_cast<__m256i>(s), reinterpret_cast<__m256i>(t));
  const __m256i below = _mm256_set1_epi32(0x4A7FFFFF);  // the float just below 4194304.0f
  inside &= reinterpret_cast<Ints8>(_mm256_cmpeq_epi32(_mm256_min_epu32(most, below), most));
  const Ints8 fixedS = __builtin_convertvector(s * 256.0f, Ints8), fixedT = __builtin_convertvector(t * 256.0f, Ints8);
  // A line holds width + 1 lanes.
  const Ints8 line = (fixedT >> 8) & sizes.lines;
  const Ints8 lanes = (line << sizes.widthLog2) + line + ((fixedS >> 8) & sizes.columns);
  std::uint32_t at[kBlocksAStep];
  std::memcpy(at, &lanes, sizeof at);  // read a lane at a time, unsigned so that no sign is widened
  const Ints8 wx = fixedS & 255, wy = fixedT & 255;
  texels[0] = FilterQuarter<0, uniform>(sizes, at, wx, wy);
  texels[1] = FilterQuarter<1, uniform>(sizes, at, wx, wy);
}

// Lanes 4 half to 4 half + 3 of the two quarters, in order.
[[gnu::target("avx2"), gnu::always_inline]] inline Texels4 InOrder(const Texels4 (&quarters)[2], int half) {
  const __m256i lower = reinterpret_cast<__m256i>(quarters[0]), upper = reinterpret_cast<__m256i>(quarters[1]);
  return reinterpret_cast<Texels4>(half == 0 ? _mm256_permute2x128_si256(lower, upper, 0x20)
                                             : _mm256_permute2x128_si256(lower, upper, 0x31));
}

// The red, green and blue bytes of eight pixels of a row from the even and the odd ones, in two
// shuffles: the bytes of each pixel are blue, red, green, alpha after the pack.
[[gnu::target("avx2")]] void PackRgb(std::uint8_t* rgb, Texels4 even, Texels4 odd) {
  const __m256i e = reinterpret_cast<__m256i>(even), o = reinterpret_cast<__m256i>(odd);
  // Pixels 0 1 and 4 5, 2 3 and 6 7: the pack puts 0 to 3 in the lower half and 4 to 7 in the upper.
  const __m256i bytes = _mm256_packus_epi16(_mm256_unpacklo_epi64(e, o), _mm256_unpackhi_epi64(e, o));
  const __m256i order = _mm256_setr_epi8(1, 2, 0, 5, 6, 4, 9, 10, 8, 13, 14, 12, -1, -1, -1, -1,  //
                                         1, 2, 0, 5, 6, 4, 9, 10, 8, 13, 14, 12, -1, -1, -1, -1);
  const __m256i packed =
      _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(bytes, order), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb), _mm256_castsi256_si128(packed));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(rgb + 16), _mm256_extracti128_si256(packed, 1));
}

// The coordinates at each corner of the blocks (upper left, upper right, lower left, lower right),
// the blocks side by side, as Rasterise forms them; the divisions four at a time, the widest doubles.
struct Corners {
  Floats8 u[4], v[4];
};

[[gnu::target("avx2"), gnu::always_inline]] inline Corners CornersOf(const PairPlanes& planes, int bx) {
  Corners at;
  for (int c = 0; c < 4; ++c) {
    const int r = c >> 1;
    Floats4 us[2], vs[2];
    for (int half = 0; half < 2; ++half) {
      const Doubles4 x = Doubles4{0, 2, 4, 6} + static_cast<double>(bx + 8 * half + (c & 1));
      const Doubles4 w = 1.0 / (planes.q.a * x + planes.q.row[r] + planes.q.c);
      us[half] = __builtin_convertvector((planes.uq.a * x + planes.uq.row[r] + planes.uq.c) * w, Floats4);
      vs[half] = __builtin_convertvector((planes.vq.a * x + planes.vq.row[r] + planes.vq.c) * w, Floats4);
    }
    at.u[c] = __builtin_shufflevector(us[0], us[1], 0, 1, 2, 3, 4, 5, 6, 7);
    at.v[c] = __builtin_shufflevector(vs[0], vs[1], 0, 1, 2, 3, 4, 5, 6, 7);
  }
  return at;
}

// Which levels a step's blocks read beside the first: none, one for all, or one a lane.
enum class Second { None, Uniform, PerLane };

// The count blocks of a step at column bx sampled and written, a row of the pair at a time (its two
// corners finished and packed before the next row's, so that few vectors stay live); inside keeps
// only the lanes that are not to be sampled one point at a time.
template <bool firstUniform, Second second>
[[gnu::target("avx2"), gnu::always_inline]] inline void SampleStep(const WideLevels& levels, const Choice& choice,
                                                                   const Corners& corners, int bx, int count,
                                                                   const PairTexels& out, Ints8& inside) {
  constexpr bool secondUniform = second == Second::Uniform;
  const LevelLanes<firstUniform> first = LevelsOf<firstUniform>(levels, choice.first);
  LevelLanes<secondUniform> other;
  Texels4 weights[2];
  if constexpr (second != Second::None) {
    other = LevelsOf<secondUniform>(levels, choice.second);
    weights[0] = ScaledWeights<0>(choice.weight);
    weights[1] = ScaledWeights<1>(choice.weight);
  }
  const int end = bx + 2 * count - 1;
  for (int r = 0; r < 2; ++r) {
    Texels4 texels[2][2];  // corner of the row (left, right), quarter
    for (int side = 0; side < 2; ++side) {
      const int c = 2 * r + side;
      SampleLevel(first, corners.u[c], corners.v[c], inside, texels[side]);
      if constexpr (second != Second::None) {
        Texels4 blended[2];
        SampleLevel(other, corners.u[c], corners.v[c], inside, blended);
        for (int quarter = 0; quarter < 2; ++quarter)
          texels[side][quarter] = ScaledLerp(texels[side][quarter], blended[quarter], weights[quarter]);
      }
    }
    const int from = std::max(bx, out.first[r]), to = std::min(end, out.last[r]);
    if (from > to) continue;
    std::uint8_t* const kept = out.rgb + (out.start[r] + std::ptrdiff_t{from} * 3);  // pixel from's bytes
    // A whole step straight into the kept bytes, else through a copy of its own.
    const bool whole = from == bx && to == bx + 2 * kBlocksAStep - 1;
    std::uint8_t rgb[6 * kBlocksAStep];
    for (int half = 0; half < 2; ++half)
      PackRgb((whole ? kept : rgb) + 24 * half, InOrder(texels[0], half), InOrder(texels[1], half));
    if (!whole) std::memcpy(kept, rgb + 3 * (from - bx), static_cast<size_t>(to - from + 1) * 3);
  }
}

}  // namespace

[[gnu::target("avx2"), gnu::flatten]] std::uint32_t SampleKeptBlocksAvx2(const WideLevels& levels,
                                                                         const PairPlanes& planes, int blockFirst,
                                                                         int blocks, const PairTexels& out) {
  const float texelsX = static_cast<float>(1 << levels.widthLog2), texelsY = static_cast<float>(1 << levels.heightLog2);
  std::uint32_t oneByOne = 0;
  for (int step = 0; step < blocks; step += kBlocksAStep) {
    const int bx = blockFirst + 2 * step;
    const Corners c = CornersOf(planes, bx);
    const Floats8 dudx = (c.u[1] - c.u[0]) * texelsX, dvdx = (c.v[1] - c.v[0]) * texelsY;
    const Floats8 dudy = (c.u[2] - c.u[0]) * texelsX, dvdy = (c.v[2] - c.v[0]) * texelsY;
    const Floats8 across = dudx * dudx + dvdx * dvdx, down = dudy * dudy + dvdy * dvdy;
    const Floats8 squared = across < down ? down : across;  // std::max
    // Where no block's squared footprint reaches 1/2, every level of detail is -1 (magnified):
    // level 0 alone, without the logarithm.
    const Choice choice = LaneBits(squared >= 0.5f) == 0 ? Choice{Ints8{}, Ints8{}, Ints8{}, true}
                                                         : Choose(LevelOfDetail(squared), levels.count);

    const int count = std::min(kBlocksAStep, blocks - step);
    Ints8 inside = Ints8{} - 1;
    // Steps that mix first levels (rare: where the level of detail crosses a whole level) read
    // each lane's own pair of levels, a level alone blended with itself at weight 0.
    if (!Uniform(choice.first))
      SampleStep<false, Second::PerLane>(levels, choice, c, bx, count, out, inside);
    else if (choice.single)
      SampleStep<true, Second::None>(levels, choice, c, bx, count, out, inside);
    else if (Uniform(choice.second))
      SampleStep<true, Second::Uniform>(levels, choice, c, bx, count, out, inside);
    else
      SampleStep<true, Second::PerLane>(levels, choice, c, bx, count, out, inside);
    oneByOne |= (~LaneBits(inside) & ((1u << count) - 1)) << step;
  }
  return oneByOne;
}

}  // namespace veloria::soft
