#include "core/image_stretch.h"

#include <algorithm>
#include <cmath>

#include "core/processor.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// A target pixel is sum(p * wy * wx) over its four neighbours, rounded once: (sum + 32768) >> 16.
// Each source row is first stretched across (p * wx summed: at most 255 * 256, 16 bits) and kept
// less 32768, so that two such rows blend down the column with signed 16-bit multiply-adds;
// adding 8388608 (32768 * 256) and 32768 back before the shift gives the same value as ever.
namespace veloria {
namespace {

constexpr int kBias = 32768;
constexpr int kRounding = kBias * 256 + 32768;

// Two rows stretched across into one row of words, columns x up to `end`: lanes (blue, green, red,
// none) a pixel.
void Blend(const std::int16_t* upper, const std::int16_t* lower, int weight, std::uint32_t* out, int x, int end,
           std::uint32_t opaque) {
#if defined(__SSE2__)
  const __m128i weights = _mm_set1_epi32(weight << 16 | (256 - weight));  // the upper lane first
  const __m128i rounding = _mm_set1_epi32(kRounding), top = _mm_set1_epi32(static_cast<int>(opaque));
  const auto blend = [&](__m128i pairs) { return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), rounding), 16); };
  for (; x + 4 <= end; x += 4) {
    const __m128i u0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + 4 * x));
    const __m128i u1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + 4 * x + 8));
    const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + 4 * x));
    const __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + 4 * x + 8));
    const __m128i first = _mm_packs_epi32(blend(_mm_unpacklo_epi16(u0, d0)), blend(_mm_unpackhi_epi16(u0, d0)));
    const __m128i second = _mm_packs_epi32(blend(_mm_unpacklo_epi16(u1, d1)), blend(_mm_unpackhi_epi16(u1, d1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(_mm_packus_epi16(first, second), top));
  }
#endif
  for (; x < end; ++x) {
    std::uint32_t word = opaque;
    for (int lane = 0; lane < 3; ++lane) {
      const int i = 4 * x + lane;
      word |= static_cast<std::uint32_t>((upper[i] * (256 - weight) + lower[i] * weight + kRounding) >> 16) << (8 * lane);
    }
    out[x] = word;
  }
}

// The lanes from `first` up to `end` set to `value`, 16 bytes a step where the compiler offers it.
template <typename T>
void Fill(T* first, T* end, T value) {
#if defined(__SSE2__)
  static_assert(sizeof(T) == 2 || sizeof(T) == 4);
  __m128i pattern;
  if constexpr (sizeof(T) == 2)
    pattern = _mm_set1_epi16(static_cast<short>(value));
  else
    pattern = _mm_set1_epi32(static_cast<int>(value));
  for (; end - first >= static_cast<std::ptrdiff_t>(16 / sizeof(T)); first += 16 / sizeof(T))
    _mm_storeu_si128(reinterpret_cast<__m128i*>(first), pattern);
#endif
  std::fill(first, end, value);
}

// The row's columns from `first` up to `end` set to `value`, where they are not in `kept`.
template <typename T>
void FillOutside(T* row, ColumnSpan span, ColumnSpan kept, T value) {
  if (kept.Empty()) kept = {span.end, span.end};
  if (kept.first > span.first) Fill(row + span.first, row + std::min(kept.first, span.end), value);
  if (span.end > kept.end) Fill(row + std::max(kept.end, span.first), row + span.end, value);
}

ColumnSpan Hull(ColumnSpan a, ColumnSpan b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.first, b.first), std::max(a.end, b.end)};
}

// The pixels of a row of RGB bytes from the first lit one to the last.
ColumnSpan LitPixels(const std::uint8_t* row, int width) {
  const int bytes = 3 * width;
  int first = 0, end = bytes;
#if defined(__SSE2__)
  const __m128i black = _mm_setzero_si128();
  const auto load = [row](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)); };
  const auto blackAt = [&](int at, int blocks) {  // the blocks of 16 bytes from `at`
    __m128i any = load(at);
    for (int block = 1; block < blocks; ++block) any = _mm_or_si128(any, load(at + 16 * block));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, black)) == 0xFFFF;
  };
  // Four blocks a step while they are black, then one.
  for (; first + 64 <= bytes && blackAt(first, 4); first += 64) {
  }
  for (; first + 16 <= bytes && blackAt(first, 1); first += 16) {
  }
#endif
  while (first < bytes && row[first] == 0) ++first;
  if (first == bytes) return {};
#if defined(__SSE2__)
  for (; end - 64 > first && blackAt(end - 64, 4); end -= 64) {
  }
  for (; end - 16 > first && blackAt(end - 16, 1); end -= 16) {
  }
#endif
  while (row[end - 1] == 0) --end;
  return {first / 3, (end - 1) / 3 + 1};
}

#if defined(__SSE2__)
// Blend eight pixels a step: each 128-bit half does what a step of Blend does, on pixels 0-1 and
// 4-5 or 2-3 and 6-7; the permutation puts the four pairs back in order.
[[gnu::target("avx2")]] int BlendAvx2(const std::int16_t* upper, const std::int16_t* lower, int weight,
                                      std::uint32_t* out, int x, int end, std::uint32_t opaque) {
  const __m256i weights = _mm256_set1_epi32(weight << 16 | (256 - weight));
  const __m256i rounding = _mm256_set1_epi32(kRounding), top = _mm256_set1_epi32(static_cast<int>(opaque));
#pragma GCC unroll 2  // independent short steps: unrolled, some 5 % less time (measured)
  for (; x + 8 <= end; x += 8) {
    const __m256i u0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + 4 * x));
    const __m256i u1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + 4 * x + 16));
    const __m256i d0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + 4 * x));
    const __m256i d1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + 4 * x + 16));
    const __m256i first = _mm256_packs_epi32(
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(u0, d0), weights), rounding), 16),
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(u0, d0), weights), rounding), 16));
    const __m256i second = _mm256_packs_epi32(
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(u1, d1), weights), rounding), 16),
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(u1, d1), weights), rounding), 16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                        _mm256_or_si256(_mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8), top));
  }
  return x;
}

// Spreads four columns a step from one 16-byte window, in both 128-bit halves: the shuffle picks
// the bytes of the columns' first pixels (two columns a half), zero above each byte and in the lane
// of none; 3 more picks those of the second pixels, the next ones. Each lane's sum is at most
// 255 x 256: as unsigned 16 bits the sum is exact, and flipping its top bit takes 32768 off.
[[gnu::target("avx2")]] void SpreadAvx2(const std::uint8_t* from, std::int16_t* to, const std::int32_t* windows,
                                        const std::uint8_t* shuffles, const std::int16_t* weights, int quads) {
  const __m256i whole = _mm256_set1_epi16(256), bias = _mm256_set1_epi16(-32768), next = _mm256_set1_epi8(3);
#pragma GCC unroll 4  // as in BlendAvx2
  for (int i = 0; i < quads; ++i, shuffles += 32, weights += 16, to += 16) {
    const __m256i bytes =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + windows[i])));
    const __m256i shuffle = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shuffles));
    const __m256i first = _mm256_shuffle_epi8(bytes, shuffle),
                  second = _mm256_shuffle_epi8(bytes, _mm256_add_epi8(shuffle, next));
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights));
    const __m256i sum =
        _mm256_add_epi16(_mm256_mullo_epi16(first, _mm256_sub_epi16(whole, w)), _mm256_mullo_epi16(second, w));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_xor_si256(sum, bias));
  }
}

// Words 0x00RRGGBB as red, green, blue bytes, eight a step: each half's four words shuffled into
// its first 12 bytes, the two halves stored 12 bytes apart (the second store overwrites the first's
// last 4). Returns the words done: it stops while two more remain, which the last store overruns.
[[gnu::target("avx2")]] int WordsToRgbAvx2(const std::uint32_t* words, std::uint8_t* out, int count) {
  const __m256i order =
      _mm256_broadcastsi128_si256(_mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
  int x = 0;
  for (; x + 10 <= count; x += 8) {
    const __m256i rgb = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + x)), order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm256_castsi256_si128(rgb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x + 12), _mm256_extracti128_si256(rgb, 1));
  }
  return x;
}
#endif

}  // namespace

Stretcher::Stretcher(bool avx2) : avx2_(avx2 && ProcessorHasAvx2()) {}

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
    // Both neighbours of a column only grow from column to column.
    secondFrom_.assign(static_cast<size_t>(source.width) + 1, width);
    firstFrom_.assign(static_cast<size_t>(source.width) + 1, width);
    for (int x = width - 1; x >= 0; --x) {
      const Tap& c = columns_[static_cast<size_t>(x)];
      secondFrom_[static_cast<size_t>(c.second)] = x;
      firstFrom_[static_cast<size_t>(c.first)] = x;
    }
    for (int s = source.width - 1; s >= 0; --s) {  // a column no neighbour is at: as the next one
      auto& second = secondFrom_[static_cast<size_t>(s)];
      auto& first = firstFrom_[static_cast<size_t>(s)];
      second = std::min(second, secondFrom_[static_cast<size_t>(s) + 1]);
      first = std::min(first, firstFrom_[static_cast<size_t>(s) + 1]);
    }
    // A pair is read as 8 bytes (its 6 and 2 more): only where the row goes on for 2 more.
    columnWeights_.assign(columns_.size() * 8, 0);
    pairedColumns_ = 0;
    for (size_t x = 0; x < columns_.size(); ++x) {
      const Tap& c = columns_[x];
      std::fill_n(&columnWeights_[8 * x], 3, static_cast<std::int16_t>(256 - c.weight));
      std::fill_n(&columnWeights_[8 * x + 3], 3, static_cast<std::int16_t>(c.weight));
      if (c.second == c.first + 1 && 3 * c.first + 8 <= 3 * source.width) pairedColumns_ = static_cast<int>(x) + 1;
    }
    ShuffleColumns();
    for (auto& spread : spread_) spread.assign(columns_.size() * 4, static_cast<std::int16_t>(-kBias));
    for (auto& done : spreadDone_) done = {};
  }
  spreadRow_[0] = spreadRow_[1] = -1;  // a new picture
  return true;
}

// Four columns share a window of 16 bytes that holds all their pairs and lies within the row (the
// last at its end): so it is when a picture is made wider, or not much narrower. From the first
// four that do not on, the columns are spread one by one.
void Stretcher::ShuffleColumns() {
  windows_.clear();
  shuffles_.clear();
  secondWeights_.clear();
  shuffledColumns_ = 0;
  const int rowBytes = 3 * sourceWidth_;
  if (rowBytes < 16) return;
  for (int x = 0; x + 4 <= width_; x += 4) {
    const Tap* quad = &columns_[static_cast<size_t>(x)];
    int low = rowBytes, high = 0;
    bool next = true;  // each second pixel the first's successor
    for (int k = 0; k < 4; ++k) {
      low = std::min(low, 3 * quad[k].first);
      high = std::max(high, 3 * quad[k].second + 2);
      next &= quad[k].second == quad[k].first + 1;
    }
    const int window = std::min(low, rowBytes - 16);
    if (!next || high >= window + 16) break;
    windows_.push_back(window);
    for (int k = 0; k < 16; ++k) {
      const int lane = k % 4;
      // Lanes blue, green, red, none: the pixel's bytes 2, 1, 0, each as the low byte of a 16-bit lane.
      shuffles_.push_back(lane == 3 ? 0x80 : static_cast<std::uint8_t>(3 * quad[k / 4].first + 2 - lane - window));
      shuffles_.push_back(0x80);  // 0x83 too picks nothing
    }
    for (int k = 0; k < 16; ++k) secondWeights_.push_back(static_cast<std::int16_t>(quad[k / 4].weight));
    shuffledColumns_ = x + 4;
  }
}

ColumnSpan Stretcher::SpreadRow(const std::uint8_t* from, std::int16_t* to, ColumnSpan wanted) const {
  ColumnSpan done = wanted;
  int x = wanted.first;
  const int end = wanted.end;
#if defined(__SSE2__)
  if (avx2_ && x < shuffledColumns_) {  // whole quads of columns, from the one x is in
    const int quad = x / 4, quads = std::min((end + 3) / 4, shuffledColumns_ / 4) - quad;
    SpreadAvx2(from, to + 16 * quad, windows_.data() + quad, shuffles_.data() + 32 * quad,
               secondWeights_.data() + 16 * quad, quads);
    x = 4 * (quad + quads);
    done = {4 * quad, std::max(end, x)};
  }
  // The pair's 6 bytes as 16-bit lanes times (256 - w, 256 - w, 256 - w, w, w, w): the second
  // pixel's products are shifted down onto the first's, the fourth lane emptied.
  const __m128i zero = _mm_setzero_si128(), colours = _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1);
  const __m128i bias = _mm_set1_epi16(-32768);
  const Tap* columns = columns_.data();
  const std::int16_t* weights = columnWeights_.data();
  for (const int paired = std::min(pairedColumns_, end); x < paired; ++x) {
    const __m128i pair = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + 3 * columns[x].first)), zero);
    const __m128i weighted = _mm_mullo_epi16(pair, _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * x)));
    const __m128i sum = _mm_and_si128(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 6)), colours);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 4 * x), _mm_shufflelo_epi16(_mm_xor_si128(sum, bias), _MM_SHUFFLE(3, 0, 1, 2)));
  }
#endif
  for (; x < end; ++x) {
    const Tap& c = columns_[static_cast<size_t>(x)];
    const std::uint8_t* left = from + 3 * c.first;
    const std::uint8_t* right = from + 3 * c.second;
    for (int k = 0; k < 3; ++k) to[4 * x + 2 - k] = static_cast<std::int16_t>(left[k] * (256 - c.weight) + right[k] * c.weight - kBias);
    to[4 * x + 3] = -kBias;
  }
  return done;
}

// The source row stretched across, from the two kept unless it is one of them; the one kept for
// the other row of the pair stays. Columns that the row before lit and this one does not are
// made black again.
const std::int16_t* Stretcher::Spread(const Image& source, int row, int other) {
  for (int slot = 0; slot < 2; ++slot)
    if (spreadRow_[slot] == row) return spread_[slot].data();
  const int slot = spreadRow_[0] == other ? 1 : 0;
  std::int16_t* to = spread_[slot].data();
  const ColumnSpan wanted = spreadColumns_[static_cast<size_t>(row)];
  const ColumnSpan done = wanted.Empty() ? ColumnSpan{} : SpreadRow(source.at(0, row), to, wanted);
  const ColumnSpan before = spreadDone_[slot];
  FillOutside(to, {4 * before.first, 4 * before.end}, {4 * done.first, 4 * done.end},
              static_cast<std::int16_t>(-kBias));
  spreadDone_[slot] = done;
  spreadRow_[slot] = row;
  return to;
}

void Stretcher::Row(const Image& source, int y, std::uint32_t* out, ColumnSpan span, std::uint32_t opaque) {
  const Tap& r = rows_[static_cast<size_t>(y)];
  const std::int16_t* upper = Spread(source, r.first, r.second);
  const std::int16_t* lower = Spread(source, r.second, r.first);
  int x = span.first;
#if defined(__SSE2__)
  if (avx2_) x = BlendAvx2(upper, lower, r.weight, out, x, span.end, opaque);
#endif
  Blend(upper, lower, r.weight, out, x, span.end, opaque);
}

ColumnSpan Stretcher::TargetColumns(ColumnSpan source) const {
  if (source.Empty()) return {};
  return {secondFrom_[static_cast<size_t>(source.first)], firstFrom_[static_cast<size_t>(source.end)]};
}

void Stretcher::ToWords(const Image& source, int width, int height, std::uint32_t* words, std::ptrdiff_t stride) {
  if (!Begin(source, width, height)) return;
  spreadColumns_.assign(static_cast<size_t>(source.height), ColumnSpan{0, width});
  for (int y = 0; y < height; ++y) Row(source, y, words + y * stride, {0, width}, 0);
}

PixelBox Stretcher::ToWordsWhereLit(const Image& source, int width, int height, std::uint32_t* words,
                                    std::ptrdiff_t stride, StretchedRows& held, std::uint32_t opaque) {
  if (!Begin(source, width, height)) return {};
  if (!held.known_ || held.width_ != width || held.height_ != height || held.opaque_ != opaque)
    held.rows_.assign(static_cast<size_t>(height), ColumnSpan{0, width});  // anything may be anywhere
  spreadColumns_.resize(static_cast<size_t>(source.height));
  for (int row = 0; row < source.height; ++row)
    spreadColumns_[static_cast<size_t>(row)] = TargetColumns(LitPixels(source.at(0, row), source.width));
  int top = height, bottom = 0, left = width, right = 0;
  for (int y = 0; y < height; ++y) {
    const Tap& r = rows_[static_cast<size_t>(y)];
    // The filter reaches both source rows and both columns of each target pixel: black where all
    // four are.
    const ColumnSpan lit =
        Hull(spreadColumns_[static_cast<size_t>(r.first)], spreadColumns_[static_cast<size_t>(r.second)]);
    ColumnSpan& was = held.rows_[static_cast<size_t>(y)];
    if (lit.Empty() && was.Empty()) continue;
    std::uint32_t* out = words + y * stride;
    // Whole steps of eight pixels: the black ones next to the lit are as black as before.
    const ColumnSpan blended = lit.Empty() ? lit : ColumnSpan{lit.first & ~7, std::min((lit.end + 7) & ~7, width)};
    if (!lit.Empty()) Row(source, y, out, blended, opaque);
    FillOutside(out, was, blended, opaque);
    const ColumnSpan written = Hull(was, lit);
    top = std::min(top, y);
    bottom = y + 1;
    left = std::min(left, written.first);
    right = std::max(right, written.end);
    was = lit;
  }
  held.known_ = true;
  held.width_ = width;
  held.height_ = height;
  held.opaque_ = opaque;
  if (bottom == 0) return {};
  return {left, top, right - left, bottom - top};
}

void Stretcher::ToImage(const Image& source, Image& target) {
  if (!Begin(source, target.width, target.height)) return;
  line_.resize(static_cast<size_t>(target.width));
  spreadColumns_.assign(static_cast<size_t>(source.height), ColumnSpan{0, target.width});
  for (int y = 0; y < target.height; ++y) {
    Row(source, y, line_.data(), {0, target.width}, 0);
    std::uint8_t* out = target.at(0, y);
    int x = 0;
#if defined(__SSE2__)
    if (avx2_) x = WordsToRgbAvx2(line_.data(), out, target.width);
#endif
    for (out += 3 * x; x < target.width; ++x) {
      const std::uint32_t word = line_[static_cast<size_t>(x)];
      *out++ = static_cast<std::uint8_t>(word >> 16);
      *out++ = static_cast<std::uint8_t>(word >> 8);
      *out++ = static_cast<std::uint8_t>(word);
    }
  }
}

}  // namespace veloria
