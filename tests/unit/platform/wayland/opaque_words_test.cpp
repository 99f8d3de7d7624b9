#include "platform/wayland/opaque_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace veloria {
namespace {

TEST(CopyOpaque, SetsTheTopByteOfEveryWordAndKeepsTheColour) {
  for (const std::size_t count : {0u, 1u, 7u, 8u, 9u, 17u, 100u}) {
    for (const bool inPlace : {false, true}) {
      SCOPED_TRACE(testing::Message() << count << (inPlace ? " in place" : " copied"));
      std::vector<std::uint32_t> from(count + 1), to(count + 1, 0x12345678u);
      for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<std::uint32_t>(i * 0x010203u) & 0xFFFFFFu;
      const std::vector<std::uint32_t> colours = from;
      std::uint32_t* target = inPlace ? from.data() : to.data();
      CopyOpaque(from.data(), target, count);
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(target[i], colours[i] | 0xFF000000u) << i;
      EXPECT_EQ(target[count], inPlace ? colours[count] : 0x12345678u) << "nothing past the count";
    }
  }
}

}  // namespace
}  // namespace veloria
