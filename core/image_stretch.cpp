#include "core/image_stretch.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A target pixel is sum(p * wy * wx) over its four neighbours, rounded once: (sum + 32768) >> 16.
// Each source row is first stretched across (p * wx summed: at most 255 * 256, 16 bits) and kept
// less 32768, so that two such rows blend down the column with signed 16-bit multiply-adds;
// adding 8388608 (32768 * 256) and 32768 back before the shift gives the same value as ever.
namespace veloria {
namespace {

constexpr int kBias = 32768;
constexpr int kRounding = kBias * 256 + 32768;

// Two rows stretched across into one row of words: lanes (blue, green, red, none) a pixel.
void Blend(const std::int16_t* upper, const std::int16_t* lower, int weight, std::uint32_t* out, int width) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i weights = _mm_set1_epi32(weight << 16 | (256 - weight));  // the upper lane first
  const __m128i rounding = _mm_set1_epi32(kRounding);
  const auto blend = [&](__m128i pairs) { return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), rounding), 16); };
  for (; x + 4 <= width; x += 4) {
    const __m128i u0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + 4 * x));
    const __m128i u1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + 4 * x + 8));
    const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + 4 * x));
    const __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + 4 * x + 8));
    const __m128i first = _mm_packs_epi32(blend(_mm_unpacklo_epi16(u0, d0)), blend(_mm_unpackhi_epi16(u0, d0)));
    const __m128i second = _mm_packs_epi32(blend(_mm_unpacklo_epi16(u1, d1)), blend(_mm_unpackhi_epi16(u1, d1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(first, second));
  }
#endif
  for (; x < width; ++x) {
    std::uint32_t word = 0;
    for (int lane = 0; lane < 3; ++lane) {
      const int i = 4 * x + lane;
      word |= static_cast<std::uint32_t>((upper[i] * (256 - weight) + lower[i] * weight + kRounding) >> 16) << (8 * lane);
    }
    out[x] = word;
  }
}

}  // namespace

std::vector<Stretcher::Tap> Stretcher::Taps(int target, int source) {
  std::vector<Tap> taps(static_cast<size_t>(target));
  for (int i = 0; i < target; ++i) {
    const double at = (i + 0.5) * source / target - 0.5;
    const int below = static_cast<int>(std::floor(at));
    Tap tap{below, below + 1, static_cast<int>((at - below) * 256)};
    // Beyond an edge both neighbours are the edge pixel: the whole weight on it.
    if (below < 0)
      tap = {0, 1, 0};
    else if (below >= source - 1)
      tap = {source - 2, source - 1, 256};
    if (source == 1) tap = {0, 0, 0};
    taps[static_cast<size_t>(i)] = tap;
  }
  return taps;
}

bool Stretcher::Begin(const Image& source, int width, int height) {
  if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) return false;
  if (source.width != sourceWidth_ || source.height != sourceHeight_ || width != width_ || height != height_) {
    sourceWidth_ = source.width;
    sourceHeight_ = source.height;
    width_ = width;
    height_ = height;
    columns_ = Taps(width, source.width);
    rows_ = Taps(height, source.height);
    // A pair is read as 8 bytes (its 6 and 2 more): only where the row goes on for 2 more.
    columnWeights_.assign(columns_.size() * 8, 0);
    pairedColumns_ = 0;
    for (size_t x = 0; x < columns_.size(); ++x) {
      const Tap& c = columns_[x];
      std::fill_n(&columnWeights_[8 * x], 3, static_cast<std::int16_t>(256 - c.weight));
      std::fill_n(&columnWeights_[8 * x + 3], 3, static_cast<std::int16_t>(c.weight));
      if (c.second == c.first + 1 && 3 * c.first + 8 <= 3 * source.width) pairedColumns_ = static_cast<int>(x) + 1;
    }
    for (auto& spread : spread_) spread.assign(columns_.size() * 4, 0);
  }
  spreadRow_[0] = spreadRow_[1] = -1;  // a new picture
  return true;
}

void Stretcher::SpreadRow(const std::uint8_t* from, std::int16_t* to) const {
  int x = 0;
#if defined(__SSE2__)
  // The pair's 6 bytes as 16-bit lanes times (256 - w, 256 - w, 256 - w, w, w, w): the second
  // pixel's products are shifted down onto the first's, the fourth lane emptied.
  const __m128i zero = _mm_setzero_si128(), colours = _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1);
  const __m128i bias = _mm_set1_epi16(-32768);
  const Tap* columns = columns_.data();
  const std::int16_t* weights = columnWeights_.data();
  for (const int paired = pairedColumns_; x < paired; ++x) {
    const __m128i pair = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + 3 * columns[x].first)), zero);
    const __m128i weighted = _mm_mullo_epi16(pair, _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * x)));
    const __m128i sum = _mm_and_si128(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 6)), colours);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 4 * x), _mm_shufflelo_epi16(_mm_xor_si128(sum, bias), _MM_SHUFFLE(3, 0, 1, 2)));
  }
#endif
  for (; x < width_; ++x) {
    const Tap& c = columns_[static_cast<size_t>(x)];
    const std::uint8_t* left = from + 3 * c.first;
    const std::uint8_t* right = from + 3 * c.second;
    for (int k = 0; k < 3; ++k) to[4 * x + 2 - k] = static_cast<std::int16_t>(left[k] * (256 - c.weight) + right[k] * c.weight - kBias);
    to[4 * x + 3] = -kBias;
  }
}

// The source row stretched across, from the two kept unless it is one of them; the one kept for
// the other row of the pair stays.
const std::int16_t* Stretcher::Spread(const Image& source, int row, int other) {
  for (int slot = 0; slot < 2; ++slot)
    if (spreadRow_[slot] == row) return spread_[slot].data();
  const int slot = spreadRow_[0] == other ? 1 : 0;
  SpreadRow(source.at(0, row), spread_[slot].data());
  spreadRow_[slot] = row;
  return spread_[slot].data();
}

void Stretcher::Row(const Image& source, int y, std::uint32_t* out) {
  const Tap& r = rows_[static_cast<size_t>(y)];
  const std::int16_t* upper = Spread(source, r.first, r.second);
  Blend(upper, Spread(source, r.second, r.first), r.weight, out, width_);
}

void Stretcher::ToWords(const Image& source, int width, int height, std::uint32_t* words, std::ptrdiff_t stride) {
  if (!Begin(source, width, height)) return;
  for (int y = 0; y < height; ++y) Row(source, y, words + y * stride);
}

void Stretcher::ToImage(const Image& source, Image& target) {
  if (!Begin(source, target.width, target.height)) return;
  line_.resize(static_cast<size_t>(target.width));
  for (int y = 0; y < target.height; ++y) {
    Row(source, y, line_.data());
    std::uint8_t* out = target.at(0, y);
    for (const std::uint32_t word : line_) {
      *out++ = static_cast<std::uint8_t>(word >> 16);
      *out++ = static_cast<std::uint8_t>(word >> 8);
      *out++ = static_cast<std::uint8_t>(word);
    }
  }
}

}  // namespace veloria
