// Modulation::AddOnto gives the table's bytes for every span length, with either lanes, wherever
// the span ends in its row, and leaves the pixels after the span as they were, and AddRows the
// same for each row of a frame; and for every texel byte in any colour, whether the colour's table
// has integer factors or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/soft/kept_texels.h"
#include "platform/soft/soft_raster.h"

namespace veloria::soft {
namespace {

class ModulationAdd : public ::testing::TestWithParam<VectorLanes> {
 protected:
  void TearDown() override { SetVectorLanes(WidestVectorLanes()); }

  // Bytes of a fixed run, as at random.
  std::uint8_t NextByte() { return static_cast<std::uint8_t>((seed_ = seed_ * 1103515245u + 12345u) >> 23); }
  // A colour whose channels have integer factors and one whose channels have none.
  static std::vector<Modulation> BothKindsOfColour() {
    return {Modulation({0.93f, 0.41f, 0.07f}), Modulation({0.667333782f, 0.909274936f, 0.979999959f})};
  }

 private:
  std::uint32_t seed_ = 12345;
};

// In a colour whose channels have integer factors and in one whose channels have none, spans that
// take whole steps of 32 and 16 pixels and a last step of fewer.
TEST_P(ModulationAdd, AddsWhatTheTableGivesAndNothingPastTheSpan) {
  SetVectorLanes(GetParam());
  for (const Modulation& modulation : BothKindsOfColour())
    for (int count = 0; count <= 70; ++count) {
      for (int after : {0, 1, 7, 15, 16, 30}) {  // frame pixels in the row after the span
        const int room = count + after;
        std::vector<std::uint8_t> frame(static_cast<size_t>(room) * 3),
            texels(static_cast<size_t>(count) * 3 + Modulation::kTexelSlack);
        for (std::uint8_t& byte : frame) byte = NextByte();
        for (std::uint8_t& byte : texels) byte = NextByte();  // the slack too: it must be ignored
        std::vector<std::uint8_t> expected = frame;
        for (int i = 0; i < count * 3; ++i)
          expected[static_cast<size_t>(i)] = static_cast<std::uint8_t>(
              std::min(255, frame[static_cast<size_t>(i)] + modulation.Source(texels[static_cast<size_t>(i)], i % 3)));
        modulation.AddOnto(frame.data(), texels.data(), count, room);
        EXPECT_EQ(frame, expected) << count << " pixels, " << after << " after them";
      }
    }
}

// Rows of a frame, each with a span of its own at the row's start, in its middle or at its end (the
// last step of a span at the right edge goes onto the pixels before it), in frames narrower and
// wider than a step: every row adds what the table gives within its span alone, and the touched
// spans of the rows that add anything widen to hold them.
TEST_P(ModulationAdd, AddsEachRowsSpanAndWidensWhatTheRowsTouched) {
  SetVectorLanes(GetParam());
  for (const Modulation& modulation : BothKindsOfColour())
    for (const int width : {12, 17, 70}) {
      std::vector<KeptRow> rows;
      std::uint32_t offset = 0;
      for (int count = 0; count <= std::min(width, 40); ++count)
        for (const int first : {0, (width - count) / 2, width - count}) {
          rows.push_back(KeptRow::Of(first, first + count - 1, offset));
          offset += static_cast<std::uint32_t>(count) * 3;
        }
      const int height = static_cast<int>(rows.size());
      std::vector<std::uint8_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height) * 3),
          texels(offset + Modulation::kTexelSlack);
      for (std::uint8_t& byte : frame) byte = NextByte();
      for (std::uint8_t& byte : texels) byte = NextByte();
      std::vector<std::uint8_t> expected = frame;
      std::vector<RowSpan> touched(rows.size(), RowSpan{5, 6}), widened = touched;
      for (size_t k = 0; k < rows.size(); ++k) {
        const KeptRow& row = rows[k];
        if (row.last < row.first) continue;
        widened[k] = {std::min<int>(5, row.first), std::max<int>(6, row.last)};
        for (int i = 0; i < (row.last - row.first + 1) * 3; ++i) {
          std::uint8_t& pixel =
              expected[(k * static_cast<size_t>(width) + static_cast<size_t>(row.first)) * 3 + static_cast<size_t>(i)];
          const std::uint8_t texel = texels[row.offset + static_cast<size_t>(i)];
          pixel = static_cast<std::uint8_t>(std::min(255, pixel + modulation.Source(texel, i % 3)));
        }
      }
      modulation.AddRows(frame.data(), width, rows.data(), height, texels.data(), touched.data());
      EXPECT_EQ(frame, expected) << width << " pixels wide";
      for (size_t k = 0; k < rows.size(); ++k)
        EXPECT_TRUE(touched[k].first == widened[k].first && touched[k].last == widened[k].last) << "row " << k;
    }
}

// Each texel byte in every channel onto black and onto a bright frame, in colours from the ends of
// the range, ones whose tables no 16-bit factors give, and many at random.
TEST_P(ModulationAdd, AddsTheTablesByteForEveryTexelInAnyColour) {
  SetVectorLanes(GetParam());
  std::vector<std::array<float, 3>> colours = {{0.0f, 1.0f, 0.5f},
                                               {1.0f, 1.0f, 1.0f},
                                               {0.999999f, 0.000001f, 0.25f},
                                               {0.667333782f, 0.909274936f, 0.979999959f},
                                               {2.0f, -1.0f, 0.307537019f}};
  std::mt19937 random(99);
  std::uniform_real_distribution<float> fade(0.0f, 1.0f);
  for (int i = 0; i < 3000; ++i) colours.push_back({fade(random), fade(random), fade(random)});
  constexpr int kPixels = 256;
  std::vector<std::uint8_t> texels(kPixels * 3 + Modulation::kTexelSlack);
  for (int i = 0; i < kPixels * 3; ++i)
    texels[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i / 3 * 97 + i % 3 * 5);
  for (const auto& colour : colours) {
    const float rgb[3] = {colour[0], colour[1], colour[2]};
    const Modulation modulation(rgb);
    for (const std::uint8_t background : {0, 200}) {
      std::vector<std::uint8_t> frame(kPixels * 3, background), expected(frame.size());
      for (size_t i = 0; i < frame.size(); ++i)
        expected[i] = static_cast<std::uint8_t>(
            std::min(255, background + modulation.Source(texels[i], static_cast<int>(i % 3))));
      modulation.AddOnto(frame.data(), texels.data(), kPixels, kPixels);
      ASSERT_EQ(frame, expected) << colour[0] << ", " << colour[1] << ", " << colour[2] << " onto " << int{background};
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EitherLanes, ModulationAdd, ::testing::Values(VectorLanes::Sse2, VectorLanes::Avx2));

}  // namespace
}  // namespace veloria::soft
