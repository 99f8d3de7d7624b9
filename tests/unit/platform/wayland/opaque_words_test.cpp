#include "platform/wayland/opaque_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace veloria {
namespace {

TEST(OpaqueWords, ACopySetsTheTopByteOfEveryWordAndKeepsTheColour) {
  for (const std::size_t count : {0u, 1u, 7u, 8u, 9u, 17u, 100u}) {
    SCOPED_TRACE(count);
    std::vector<std::uint32_t> from(count + 1), to(count + 1, 0x12345678u);
    for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<std::uint32_t>(i * 0x010203u) & 0xFFFFFFu;
    CopyOpaque(from.data(), to.data(), count);
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(to[i], from[i] | 0xFF000000u) << i;
    EXPECT_EQ(to[count], 0x12345678u) << "nothing past the count";
  }
}

TEST(OpaqueWords, MadeOpaqueInPlaceTheyTellWhichWereLit) {
  struct Case {
    std::size_t count;
    std::vector<std::size_t> lit;  // the words not black
  };
  const std::vector<Case> cases = {
      {0, {}},       {5, {}},    {64, {}},      {64, {0}},  {64, {63}},
      {64, {9, 30}}, {13, {12}}, {13, {3, 11}}, {40, {33}}, {1003, {1000}},
  };
  std::vector<OpaqueLanes> lanes = {OpaqueLanes::Sse2};
  if (BestOpaqueLanes() == OpaqueLanes::Avx2) lanes.push_back(OpaqueLanes::Avx2);
  for (const OpaqueLanes lane : lanes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (lane == OpaqueLanes::Avx2 ? "AVX2, " : "SSE2, ") << c.count << " words, "
                                      << c.lit.size() << " lit");
      std::vector<std::uint32_t> words(c.count + 1, 0);
      for (const std::size_t i : c.lit) words[i] = 0x000100u;
      words[c.count] = 0x123456u;  // lit, past the count
      const std::vector<std::uint32_t> colours = words;
      const LitWords lit = MakeOpaque(words.data(), c.count, lane);
      for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(words[i], colours[i] | 0xFF000000u) << i;
      EXPECT_EQ(words[c.count], 0x123456u) << "nothing past the count";
      if (c.lit.empty()) {
        EXPECT_EQ(lit.first, lit.end);
        continue;
      }
      EXPECT_LE(lit.first, c.lit.front());
      EXPECT_GT(lit.end, c.lit.back());
      EXPECT_LE(lit.end, c.count);
      EXPECT_LE(c.lit.front() - lit.first, 15u);
      EXPECT_LE(lit.end - c.lit.back() - 1, 15u);
    }
  }
}

}  // namespace
}  // namespace veloria
