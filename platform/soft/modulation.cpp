#include "platform/soft/modulation.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/soft/vector_lanes.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace veloria::soft {
namespace {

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

// Modulation::AddOnto sixteen pixels at a time, four floats a step: the same products and roundings
// as the table's; count a multiple of 16. A step's four bytes start at channel 0, 1 or 2 in turn.
void AddOntoSse2(const float (&colour)[3], std::uint8_t* pixels, const std::uint8_t* texels, int count) {
  const float r = colour[0], g = colour[1], b = colour[2];
  const __m128 colours[3] = {_mm_setr_ps(r, g, b, r), _mm_setr_ps(g, b, r, g), _mm_setr_ps(b, r, g, b)};
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128i zero = _mm_setzero_si128();
  for (; count >= 16; count -= 16, pixels += 48, texels += 48) {
    for (int part = 0; part < 3; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + 16 * part));
      const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
      const __m128i words[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                                _mm_unpacklo_epi16(high, zero), _mm_unpackhi_epi16(high, zero)};
      __m128i sources[4];
      for (int k = 0; k < 4; ++k) {
        const __m128 product = _mm_mul_ps(_mm_cvtepi32_ps(words[k]), colours[(part * 4 + k) % 3]);
        sources[k] = _mm_cvttps_epi32(_mm_add_ps(product, half));
      }
      const __m128i source = _mm_packus_epi16(_mm_packs_epi32(sources[0], sources[1]), _mm_packs_epi32(sources[2], sources[3]));
      auto* frame = reinterpret_cast<__m128i*>(pixels + 16 * part);
      _mm_storeu_si128(frame, _mm_adds_epu8(_mm_loadu_si128(frame), source));
    }
  }
}

// The same with eight floats a step.
[[gnu::target("avx2")]] void AddOntoAvx2(const float (&colour)[3], std::uint8_t* pixels, const std::uint8_t* texels, int count) {
  const float r = colour[0], g = colour[1], b = colour[2];
  // Eight bytes that start at channel 0, 1 or 2.
  const __m256 colours[3] = {_mm256_setr_ps(r, g, b, r, g, b, r, g), _mm256_setr_ps(g, b, r, g, b, r, g, b),
                             _mm256_setr_ps(b, r, g, b, r, g, b, r)};
  const __m256 half = _mm256_set1_ps(0.5f);
  for (; count >= 16; count -= 16, pixels += 48, texels += 48) {
    for (int part = 0; part < 3; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + 16 * part));
      __m256i sources[2];
      for (int k = 0; k < 2; ++k) {
        const __m256i words = _mm256_cvtepu8_epi32(k == 0 ? bytes : _mm_srli_si128(bytes, 8));
        const __m256 product = _mm256_mul_ps(_mm256_cvtepi32_ps(words), colours[(part + 2 * k) % 3]);
        sources[k] = _mm256_cvttps_epi32(_mm256_add_ps(product, half));
      }
      // packs works within 128-bit halves: the permutation puts the eight words of each source together.
      const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(sources[0], sources[1]), 0xD8);
      const __m128i source = _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
      auto* frame = reinterpret_cast<__m128i*>(pixels + 16 * part);
      _mm_storeu_si128(frame, _mm_adds_epu8(_mm_loadu_si128(frame), source));
    }
  }
}
#endif

}  // namespace

Modulation::Modulation(const float (&colour)[3]) {
  for (int c = 0; c < 3; ++c) {
    colour_[c] = colour[c] >= 0.0f ? std::min(colour[c], 1.0f) : 0.0f;  // NaN too
    // Half added in float, then cut: the rounding that the frames' pixels were made with (lround of
    // the product differs where the sum rounds up).
    for (std::uint32_t i = 0; i < 256; ++i)
      table_[c][i] =
          static_cast<std::uint8_t>(static_cast<float>(i) * colour_[c] + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
  }
}

void Modulation::AddOnto(std::uint8_t* pixels, const std::uint8_t* texels, int count, int room) const {
#if defined(__SSE2__)
  const auto add = ChosenVectorLanes() == VectorLanes::Avx2 ? AddOntoAvx2 : AddOntoSse2;
  const int whole = count / 16 * 16;
  add(colour_, pixels, texels, whole);
  pixels += whole * 3;
  texels += whole * 3;
  count -= whole;
  room -= whole;
  // Lit spans are short: the rest goes through one step too. Texels past the span are masked to
  // black, which adds nothing onto the frame pixels after it.
  if (count >= kFewestForAMaskedStep && room >= 16) {
    alignas(16) std::uint8_t rgb[48];
    const std::uint8_t* mask = kTailMask + 48 - count * 3;
    for (int part = 0; part < 3; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + 16 * part));
      const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + 16 * part));
      _mm_store_si128(reinterpret_cast<__m128i*>(rgb + 16 * part), _mm_and_si128(bytes, keep));
    }
    add(colour_, pixels, rgb, 16);
    return;
  }
  // At the frame's right edge, in copies of sixteen pixels.
  if (count >= kFewestForAStep) {
    std::uint8_t frame[48], rgb[48];
    const size_t bytes = static_cast<size_t>(count) * 3;
    std::memcpy(frame, pixels, bytes);
    std::memcpy(rgb, texels, bytes);
    std::memset(rgb + bytes, 0, sizeof rgb - bytes);
    std::memset(frame + bytes, 0, sizeof frame - bytes);
    add(colour_, frame, rgb, 16);
    std::memcpy(pixels, frame, bytes);
    return;
  }
#endif
  for (; count > 0; --count, pixels += 3, texels += 3)
    for (int c = 0; c < 3; ++c)
      pixels[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, pixels[c] + table_[c][texels[c]]));
}

}  // namespace veloria::soft
