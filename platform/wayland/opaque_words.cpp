#include "platform/wayland/opaque_words.h"

#include "core/processor.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace veloria {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::size_t kStep = 16;  // words a step of MakeOpaque

// Where the lit words were seen so far.
struct LitSpan {
  LitWords words{0, 0};
  bool any = false;
  void Saw(std::size_t first, std::size_t end) {
    if (!any) words.first = first;
    words.end = end;
    any = true;
  }
};

// The words from `from` on, one at a time.
void MakeRestOpaque(std::uint32_t* words, std::size_t from, std::size_t count, LitSpan& lit) {
  for (std::size_t i = from; i < count; ++i) {
    if (words[i] != 0) lit.Saw(i, i + 1);
    words[i] |= kOpaque;
  }
}

#if defined(__SSE2__)
LitWords MakeOpaqueSse2(std::uint32_t* words, std::size_t count) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque)), black = _mm_setzero_si128();
  LitSpan lit;
  std::size_t i = 0;
  for (; i + kStep <= count; i += kStep) {
    auto* at = reinterpret_cast<__m128i*>(words + i);
    const __m128i a = _mm_loadu_si128(at), b = _mm_loadu_si128(at + 1);
    const __m128i c = _mm_loadu_si128(at + 2), d = _mm_loadu_si128(at + 3);
    const __m128i all = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(all, black)) != 0xFFFF) lit.Saw(i, i + kStep);
    _mm_storeu_si128(at, _mm_or_si128(a, opaque));
    _mm_storeu_si128(at + 1, _mm_or_si128(b, opaque));
    _mm_storeu_si128(at + 2, _mm_or_si128(c, opaque));
    _mm_storeu_si128(at + 3, _mm_or_si128(d, opaque));
  }
  MakeRestOpaque(words, i, count, lit);
  return lit.words;
}

__attribute__((target("avx2"))) LitWords MakeOpaqueAvx2(std::uint32_t* words, std::size_t count) {
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
  LitSpan lit;
  std::size_t i = 0;
  for (; i + kStep <= count; i += kStep) {
    auto* at = reinterpret_cast<__m256i*>(words + i);
    const __m256i low = _mm256_loadu_si256(at), high = _mm256_loadu_si256(at + 1);
    const __m256i all = _mm256_or_si256(low, high);
    if (!_mm256_testz_si256(all, all)) lit.Saw(i, i + kStep);
    _mm256_storeu_si256(at, _mm256_or_si256(low, opaque));
    _mm256_storeu_si256(at + 1, _mm256_or_si256(high, opaque));
  }
  MakeRestOpaque(words, i, count, lit);
  return lit.words;
}
#endif

}  // namespace

void CopyOpaque(const std::uint32_t* from, std::uint32_t* to, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
  for (; i + 4 <= count; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), opaque));
#endif
  for (; i < count; ++i) to[i] = from[i] | kOpaque;
}

OpaqueLanes BestOpaqueLanes() { return ProcessorHasAvx2() ? OpaqueLanes::Avx2 : OpaqueLanes::Sse2; }

LitWords MakeOpaque(std::uint32_t* words, std::size_t count, OpaqueLanes lanes) {
#if defined(__SSE2__)
  return lanes == OpaqueLanes::Avx2 ? MakeOpaqueAvx2(words, count) : MakeOpaqueSse2(words, count);
#else
  (void)lanes;
  LitSpan lit;
  MakeRestOpaque(words, 0, count, lit);
  return lit.words;
#endif
}

}  // namespace veloria
