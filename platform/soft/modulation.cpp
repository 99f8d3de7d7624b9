#include "platform/soft/modulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/soft/kept_texels.h"
#include "platform/soft/vector_lanes.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace veloria::soft {
namespace {

// Rows of a frame and the texels to add onto them (Modulation::AddRows).
struct RowsToAdd {
  std::uint8_t* frame;
  int width;
  const KeptRow* rows;
  int count;
  const std::uint8_t* texels;
  RowSpan* touched;
};

void Widen(RowSpan& span, const KeptRow& row) {
  span.first = std::min<int>(span.first, row.first);
  span.last = std::max<int>(span.last, row.last);
}

void AddThroughTable(const std::uint8_t (&table)[3][256], std::uint8_t* pixels, const std::uint8_t* texels, int count) {
  for (; count > 0; --count, pixels += 3, texels += 3)
    for (int c = 0; c < 3; ++c)
      pixels[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, pixels[c] + table[c][texels[c]]));
}

#if defined(__SSE2__)
constexpr int kFewestForAStep = 8;  // fewer pixels are added one by one, unless the row has room for a step
constexpr int kFewestForAMaskedStep = 4;

// From byte 48 - n on: n bytes of ones, then zeros.
constexpr std::array<std::uint8_t, 96> kTailMaskBytes = [] {
  std::array<std::uint8_t, 96> bytes{};
  for (size_t i = 0; i < 48; ++i) bytes[i] = 0xFF;
  return bytes;
}();
const std::uint8_t* const kTailMask = kTailMaskBytes.data();

// The steps below add count pixels, sixteen at a time; a last step of fewer adds the texels of the
// span and black after it (room for sixteen is the caller's to see to).
const std::uint8_t* TailMask(int count) { return kTailMask + 48 - count % 16 * 3; }

__m128i Load(const std::uint8_t* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

void AddSaturated(std::uint8_t* pixels, __m128i source) {
  auto* frame = reinterpret_cast<__m128i*>(pixels);
  _mm_storeu_si128(frame, _mm_adds_epu8(_mm_loadu_si128(frame), source));
}

// (mulhi(texel x 256, multiplier) + rounding) / 256 for sixteen texel bytes, the even bytes and the
// odd ones apart: each moved into or kept in the high byte of its word is texel x 256, and the
// result comes back to where the texel was. Factors: those of the even bytes, then the odd ones'.
__m128i Scaled(__m128i bytes, const __m128i (&multipliers)[2], const __m128i (&roundings)[2]) {
  const __m128i high = _mm_set1_epi16(static_cast<std::int16_t>(0xFF00));
  const __m128i even = _mm_add_epi16(_mm_mulhi_epu16(_mm_slli_epi16(bytes, 8), multipliers[0]), roundings[0]);
  const __m128i odd = _mm_add_epi16(_mm_mulhi_epu16(_mm_and_si128(bytes, high), multipliers[1]), roundings[1]);
  return _mm_or_si128(_mm_srli_epi16(even, 8), _mm_and_si128(odd, high));
}

// The factors of the words of a step from word `at` of the pattern on.
struct StepFactors128 {
  __m128i multipliers[2], roundings[2];
  StepFactors128(const Modulation::Factors& factors, int at) {
    for (int parity = 0; parity < 2; ++parity) {
      multipliers[parity] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(factors.multiplier[parity] + at));
      roundings[parity] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(factors.rounding[parity] + at));
    }
  }
  __m128i Scale(__m128i bytes) const { return Scaled(bytes, multipliers, roundings); }
};

// Modulation::AddOnto in 16-bit lanes with the integer factors, a step of 16 bytes a third of 16
// pixels. Word k of the step at byte 16 x part is for bytes 16 part + 2 k (+ 1): its channel that
// of pattern word 2 part + k.
void AddScaledSse2(const Modulation::Factors& factors, std::uint8_t* pixels, const std::uint8_t* texels, int count) {
  const StepFactors128 parts[3] = {{factors, 0}, {factors, 2}, {factors, 4}};
  for (; count >= 16; count -= 16, pixels += 48, texels += 48)
    for (int part = 0; part < 3; ++part) AddSaturated(pixels + 16 * part, parts[part].Scale(Load(texels + 16 * part)));
  if (count == 0) return;
  const std::uint8_t* mask = TailMask(count);
  for (int part = 0; part < 3; ++part)
    AddSaturated(pixels + 16 * part,
                 parts[part].Scale(_mm_and_si128(Load(texels + 16 * part), Load(mask + 16 * part))));
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Load256(const std::uint8_t* bytes) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

// Scaled, 32 bytes a step.
[[gnu::target("avx2"), gnu::always_inline]] inline void AddStep(std::uint8_t* pixels, __m256i bytes,
                                                                const __m256i (&multipliers)[2],
                                                                const __m256i (&roundings)[2]) {
  const __m256i high = _mm256_set1_epi16(static_cast<std::int16_t>(0xFF00));
  const __m256i even = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_slli_epi16(bytes, 8), multipliers[0]), roundings[0]);
  const __m256i odd = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(bytes, high), multipliers[1]), roundings[1]);
  const __m256i source = _mm256_or_si256(_mm256_srli_epi16(even, 8), _mm256_and_si256(odd, high));
  auto* frame = reinterpret_cast<__m256i*>(pixels);
  _mm256_storeu_si256(frame, _mm256_adds_epu8(_mm256_loadu_si256(frame), source));
}

[[gnu::target("avx2"), gnu::always_inline]] inline void Store256(std::uint8_t* bytes, __m256i words) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes), words);
}

// Modulation::AddRows in 32 bytes a step, the factors loaded once for all the rows: steps of 96
// bytes (32 pixels) while there are, then 16 pixels at a time, as a step of 32 bytes and one of 16.
// Word k of the step at byte 32 x part is for bytes 32 part + 2 k (+ 1): its channel that of
// pattern word part + k. A last step of fewer pixels adds the span's texels and black after them
// where the row has room for sixteen; else it adds onto the sixteen pixels that end with the span,
// the texels moved up to them in a copy and black before them (the row's own pixels either way).
[[gnu::target("avx2")]] void AddRowsAvx2(const Modulation::Factors& factors, const std::uint8_t (&table)[3][256],
                                         const RowsToAdd& add) {
  __m256i multipliers[3][2], roundings[3][2];
  for (int part = 0; part < 3; ++part)
    for (int parity = 0; parity < 2; ++parity) {
      multipliers[part][parity] = Load256(reinterpret_cast<const std::uint8_t*>(factors.multiplier[parity] + part));
      roundings[part][parity] = Load256(reinterpret_cast<const std::uint8_t*>(factors.rounding[parity] + part));
    }
  const StepFactors128 last(factors, 4);  // bytes 32 to 47
  const size_t stride = static_cast<size_t>(add.width) * 3;
  std::uint8_t* frameRow = add.frame;
  for (int k = 0; k < add.count; ++k, frameRow += stride) {
    const KeptRow& row = add.rows[k];
    if (row.last < row.first) continue;
    if (add.touched) Widen(add.touched[k], row);
    int count = row.last - row.first + 1, x = row.first;
    const std::uint8_t* texels = add.texels + row.offset;
    for (; count >= 32; count -= 32, x += 32, texels += 96)
      for (int part = 0; part < 3; ++part)
        AddStep(frameRow + x * 3 + 32 * part, Load256(texels + 32 * part), multipliers[part], roundings[part]);
    if (count >= 16) {
      AddStep(frameRow + x * 3, Load256(texels), multipliers[0], roundings[0]);
      AddSaturated(frameRow + x * 3 + 32, last.Scale(Load(texels + 32)));
      count -= 16;
      x += 16;
      texels += 48;
    }
    if (count == 0) continue;
    const std::uint8_t* mask = TailMask(count);
    const __m256i low = _mm256_and_si256(Load256(texels), Load256(mask));
    const __m128i high = _mm_and_si128(Load(texels + 32), Load(mask + 32));
    if (add.width - x >= 16) {
      AddStep(frameRow + x * 3, low, multipliers[0], roundings[0]);
      AddSaturated(frameRow + x * 3 + 32, last.Scale(high));
      continue;
    }
    const int start = x + count - 16;  // of the sixteen pixels that end with the span
    if (start < 0) {
      AddThroughTable(table, frameRow + x * 3, texels, count);
      continue;
    }
    alignas(32) std::uint8_t moved[96];
    const int shift = (x - start) * 3;
    Store256(moved, _mm256_setzero_si256());
    Store256(moved + 32, _mm256_setzero_si256());
    Store256(moved + shift, low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(moved + shift + 32), high);
    AddStep(frameRow + start * 3, Load256(moved), multipliers[0], roundings[0]);
    AddSaturated(frameRow + start * 3 + 32, last.Scale(Load(moved + 32)));
  }
}

// Modulation::AddOnto in floats, four a step: the same products and roundings as the table's. A
// step's four bytes start at channel 0, 1 or 2 in turn.
void AddFloatsSse2(const Modulation::Factors& factors, std::uint8_t* pixels, const std::uint8_t* texels, int count) {
  const float r = factors.colour[0], g = factors.colour[1], b = factors.colour[2];
  const __m128 colours[3] = {_mm_setr_ps(r, g, b, r), _mm_setr_ps(g, b, r, g), _mm_setr_ps(b, r, g, b)};
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128i zero = _mm_setzero_si128();
  const auto add = [&](std::uint8_t* frame, __m128i bytes, int part) {
    const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
    const __m128i words[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                              _mm_unpacklo_epi16(high, zero), _mm_unpackhi_epi16(high, zero)};
    __m128i sources[4];
    for (int k = 0; k < 4; ++k) {
      const __m128 product = _mm_mul_ps(_mm_cvtepi32_ps(words[k]), colours[(part * 4 + k) % 3]);
      sources[k] = _mm_cvttps_epi32(_mm_add_ps(product, half));
    }
    AddSaturated(frame,
                 _mm_packus_epi16(_mm_packs_epi32(sources[0], sources[1]), _mm_packs_epi32(sources[2], sources[3])));
  };
  for (; count >= 16; count -= 16, pixels += 48, texels += 48)
    for (int part = 0; part < 3; ++part) add(pixels + 16 * part, Load(texels + 16 * part), part);
  if (count == 0) return;
  const std::uint8_t* mask = TailMask(count);
  for (int part = 0; part < 3; ++part)
    add(pixels + 16 * part, _mm_and_si128(Load(texels + 16 * part), Load(mask + 16 * part)), part);
}

// Sixteen bytes, eight floats a step; the colours' eight bytes start at channel 0, 1 or 2.
[[gnu::target("avx2"), gnu::always_inline]] inline void AddFloats(std::uint8_t* pixels, __m128i bytes,
                                                                  const __m256 (&colours)[3], int part) {
  const __m256 half = _mm256_set1_ps(0.5f);
  __m256i sources[2];
  for (int k = 0; k < 2; ++k) {
    const __m256i words = _mm256_cvtepu8_epi32(k == 0 ? bytes : _mm_srli_si128(bytes, 8));
    const __m256 product = _mm256_mul_ps(_mm256_cvtepi32_ps(words), colours[(part + 2 * k) % 3]);
    sources[k] = _mm256_cvttps_epi32(_mm256_add_ps(product, half));
  }
  // packs works within 128-bit halves: the permutation puts the eight words of each source together.
  const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(sources[0], sources[1]), 0xD8);
  AddSaturated(pixels, _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
}

[[gnu::target("avx2")]] void AddFloatsAvx2(const Modulation::Factors& factors, std::uint8_t* pixels,
                                           const std::uint8_t* texels, int count) {
  const float r = factors.colour[0], g = factors.colour[1], b = factors.colour[2];
  const __m256 colours[3] = {_mm256_setr_ps(r, g, b, r, g, b, r, g), _mm256_setr_ps(g, b, r, g, b, r, g, b),
                             _mm256_setr_ps(b, r, g, b, r, g, b, r)};
  for (; count >= 16; count -= 16, pixels += 48, texels += 48)
    for (int part = 0; part < 3; ++part) AddFloats(pixels + 16 * part, Load(texels + 16 * part), colours, part);
  if (count == 0) return;
  const std::uint8_t* mask = TailMask(count);
  for (int part = 0; part < 3; ++part)
    AddFloats(pixels + 16 * part, _mm_and_si128(Load(texels + 16 * part), Load(mask + 16 * part)), colours, part);
}
#endif

// A multiplier and rounding that give a channel's table in 16-bit lanes, if there are: for each,
// the roundings that give every texel's byte form a range (the products rise with the texel).
struct IntegerFactors {
  std::uint16_t multiplier, rounding;
};

[[gnu::always_inline]] inline std::optional<IntegerFactors> IntegerFactorsOf(const std::uint8_t (&table)[256],
                                                                             float colour) {
  // The nearest multiplier to colour x 65536 nearly always has roundings; else one close by.
  const int nearest = std::min(static_cast<int>(std::lround(colour * 65536.0f)), 65535);
  for (const int offset : {0, 1, -1, 2, -2, 3, -3, 4, -4}) {
    const int multiplier = nearest + offset;
    if (multiplier < 0 || multiplier > 65535) continue;
    int low = 0, high = 65535 - (255 * multiplier >> 8);  // no 16-bit lane overflows
    for (int i = 0; i < 256; ++i) {
      const int product = i * multiplier >> 8;  // mulhi(i x 256, multiplier)
      low = std::max(low, table[i] * 256 - product);
      high = std::min(high, table[i] * 256 + 255 - product);
    }
    if (low <= high) return IntegerFactors{static_cast<std::uint16_t>(multiplier), static_cast<std::uint16_t>(low)};
  }
  return std::nullopt;
}

// The tables of a colour (held to 0 to 1, NaN as 0) and their factors, in plain arithmetic that
// compiles to either lanes: a colour a draw, and the search goes over every texel.
[[gnu::always_inline]] inline void MakeTables(const float (&colour)[3], Modulation::Factors& factors,
                                              std::uint8_t (&table)[3][256]) {
  std::optional<IntegerFactors> integer[3];
  for (int c = 0; c < 3; ++c) {
    float& channel = factors.colour[c];
    channel = colour[c] >= 0.0f ? std::min(colour[c], 1.0f) : 0.0f;  // NaN too
    // Half added in float, then cut: the rounding that the frames' pixels were made with (lround of
    // the product differs where the sum rounds up).
    for (std::uint32_t i = 0; i < 256; ++i)
      table[c][i] =
          static_cast<std::uint8_t>(static_cast<float>(i) * channel + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
    integer[c] = IntegerFactorsOf(table[c], channel);
  }
  factors.integer = integer[0] && integer[1] && integer[2];
  for (int parity = 0; parity < 2 && factors.integer; ++parity)
    for (int i = 0; i < Modulation::Factors::kPattern; ++i) {
      const IntegerFactors& channel = *integer[(2 * i + parity) % 3];
      factors.multiplier[parity][i] = channel.multiplier;
      factors.rounding[parity][i] = channel.rounding;
    }
}

[[gnu::flatten]] void MakeTablesSse2(const float (&colour)[3], Modulation::Factors& factors,
                                     std::uint8_t (&table)[3][256]) {
  MakeTables(colour, factors, table);
}

#if defined(__SSE2__)
// The same in wider lanes, whose 32-bit maxima and minima the search takes one instruction each.
[[gnu::target("avx2"), gnu::flatten]] void MakeTablesAvx2(const float (&colour)[3], Modulation::Factors& factors,
                                                          std::uint8_t (&table)[3][256]) {
  MakeTables(colour, factors, table);
}
#endif

}  // namespace

Modulation::Modulation(const float (&colour)[3]) {
#if defined(__SSE2__)
  if (ChosenVectorLanes() == VectorLanes::Avx2) {
    MakeTablesAvx2(colour, factors_, table_);
    return;
  }
#endif
  MakeTablesSse2(colour, factors_, table_);
}

void Modulation::AddOnto(std::uint8_t* pixels, const std::uint8_t* texels, int count, int room) const {
#if defined(__SSE2__)
  const bool avx2 = ChosenVectorLanes() == VectorLanes::Avx2;
  if (avx2 && factors_.integer) {
    const KeptRow row = KeptRow::Of(0, count - 1, 0);
    AddRowsAvx2(factors_, table_, {pixels, room, &row, 1, texels, nullptr});
    return;
  }
  const auto add = factors_.integer ? AddScaledSse2 : (avx2 ? AddFloatsAvx2 : AddFloatsSse2);
  const int rest = count % 16;
  // Lit spans are short: the rest goes through one step too, unless it is only a few pixels or the
  // row ends before a whole step.
  if (rest == 0 || (rest >= kFewestForAMaskedStep && room - count >= 16 - rest)) {
    add(factors_, pixels, texels, count);
    return;
  }
  const int whole = count - rest;
  add(factors_, pixels, texels, whole);
  pixels += whole * 3;
  texels += whole * 3;
  count = rest;
  // At the frame's right edge, in copies of sixteen pixels.
  if (count >= kFewestForAStep) {
    std::uint8_t frame[48], rgb[48];
    const size_t bytes = static_cast<size_t>(count) * 3;
    std::memcpy(frame, pixels, bytes);
    std::memcpy(rgb, texels, bytes);
    std::memset(rgb + bytes, 0, sizeof rgb - bytes);
    std::memset(frame + bytes, 0, sizeof frame - bytes);
    add(factors_, frame, rgb, 16);
    std::memcpy(pixels, frame, bytes);
    return;
  }
#endif
  AddThroughTable(table_, pixels, texels, count);
}

void Modulation::AddRows(std::uint8_t* frame, int width, const KeptRow* rows, int count, const std::uint8_t* texels,
                         RowSpan* touched) const {
#if defined(__SSE2__)
  if (factors_.integer && ChosenVectorLanes() == VectorLanes::Avx2) {
    AddRowsAvx2(factors_, table_, {frame, width, rows, count, texels, touched});
    return;
  }
#endif
  const size_t stride = static_cast<size_t>(width) * 3;
  for (int k = 0; k < count; ++k, frame += stride) {
    const KeptRow& row = rows[k];
    if (row.last < row.first) continue;
    if (touched) Widen(touched[k], row);
    AddOnto(frame + row.first * 3, texels + row.offset, row.last - row.first + 1, width - row.first);
  }
}

}  // namespace veloria::soft
