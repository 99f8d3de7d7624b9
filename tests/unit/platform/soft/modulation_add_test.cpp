// Modulation::AddOnto gives the table's bytes for every span length, with either lanes, wherever
// the span ends in its row, and leaves the pixels after the span as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/soft/soft_raster.h"

namespace veloria::soft {
namespace {

class ModulationAdd : public ::testing::TestWithParam<VectorLanes> {
 protected:
  void TearDown() override { SetVectorLanes(WidestVectorLanes()); }
};

TEST_P(ModulationAdd, AddsWhatTheTableGivesAndNothingPastTheSpan) {
  SetVectorLanes(GetParam());
  const Modulation modulation({0.93f, 0.41f, 0.07f});
  std::uint32_t seed = 12345;
  auto next = [&seed] { return static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 23); };
  for (int count = 0; count <= 40; ++count) {
    for (int after : {0, 1, 7, 15, 16, 30}) {  // frame pixels in the row after the span
      const int room = count + after;
      std::vector<std::uint8_t> frame(static_cast<size_t>(room) * 3),
          texels(static_cast<size_t>(count) * 3 + Modulation::kTexelSlack);
      for (std::uint8_t& byte : frame) byte = next();
      for (std::uint8_t& byte : texels) byte = next();  // the slack too: it must be ignored
      std::vector<std::uint8_t> expected = frame;
      for (int i = 0; i < count * 3; ++i)
        expected[static_cast<size_t>(i)] = static_cast<std::uint8_t>(
            std::min(255, frame[static_cast<size_t>(i)] + modulation.Source(texels[static_cast<size_t>(i)], i % 3)));
      modulation.AddOnto(frame.data(), texels.data(), count, room);
      EXPECT_EQ(frame, expected) << count << " pixels, " << after << " after them";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EitherLanes, ModulationAdd, ::testing::Values(VectorLanes::Sse2, VectorLanes::Avx2));

}  // namespace
}  // namespace veloria::soft
