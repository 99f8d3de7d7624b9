/*
 * Sets each word's top byte while copying, four words at a time with SSE2.
 */
#include "platform/wayland/opaque_words.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace veloria {

void CopyOpaque(const std::uint32_t* from, std::uint32_t* to, std::size_t count) {
  constexpr std::uint32_t kOpaque = 0xFF000000u;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
  // Unaligned loads and stores, so neither pointer needs 16-byte alignment; 7 words go as one four
  // and three singles.
  for (; i + 4 <= count; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), opaque));
#endif
  for (; i < count; ++i) to[i] = from[i] | kOpaque;
}

}  // namespace veloria
