/*
 * Checks that CopyOpaque copies exactly the given number of words, each with its top byte set to
 * 0xFF.
 */
#include "platform/wayland/opaque_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace veloria {
namespace {

TEST(OpaqueWords, ACopySetsTheTopByteOfEveryWordAndKeepsTheColour) {
  for (const std::size_t count : {0u, 1u, 7u, 8u, 9u, 17u, 100u}) {
    SCOPED_TRACE(count);
    // The extra word catches an overrun and gives data() real storage when the count is 0.
    std::vector<std::uint32_t> from(count + 1), to(count + 1, 0x12345678u);
    for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<std::uint32_t>(i * 0x010203u) & 0xFFFFFFu;
    CopyOpaque(from.data(), to.data(), count);
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(to[i], from[i] | 0xFF000000u) << i;
    EXPECT_EQ(to[count], 0x12345678u) << "nothing past the count";
  }
}

}  // namespace
}  // namespace veloria
