#include "platform/wayland/opaque_words.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veloria {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::size_t kBlock = 8;  // words a step

}  // namespace

void CopyOpaque(const std::uint32_t* from, std::uint32_t* to, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
  for (; i + kBlock <= count; i += kBlock) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(low, opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 4), _mm_or_si128(high, opaque));
  }
#endif
  for (; i < count; ++i) to[i] = from[i] | kOpaque;
}

LitWords MakeOpaque(std::uint32_t* words, std::size_t count) {
  LitWords lit{0, 0};
  bool any = false;
  const auto saw = [&](std::size_t first, std::size_t end) {
    if (!any) lit.first = first;
    lit.end = end;
    any = true;
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
  const __m128i black = _mm_setzero_si128();
  for (; i + kBlock <= count; i += kBlock) {
    auto* at = reinterpret_cast<__m128i*>(words + i);
    const __m128i low = _mm_loadu_si128(at), high = _mm_loadu_si128(at + 1);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(low, high), black)) != 0xFFFF) saw(i, i + kBlock);
    _mm_storeu_si128(at, _mm_or_si128(low, opaque));
    _mm_storeu_si128(at + 1, _mm_or_si128(high, opaque));
  }
#endif
  for (; i < count; ++i) {
    if (words[i] != 0) saw(i, i + 1);
    words[i] |= kOpaque;
  }
  return lit;
}

}  // namespace veloria
