#include "core/image_stretch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace veloria {
namespace {

Image Row(const std::vector<std::uint8_t>& reds) {
  Image image(static_cast<int>(reds.size()), 1);
  for (size_t i = 0; i < reds.size(); ++i) image.rgb[i * 3] = reds[i];
  return image;
}

std::vector<std::uint8_t> Reds(const Image& image) {
  std::vector<std::uint8_t> reds;
  for (size_t i = 0; i < image.rgb.size(); i += 3) reds.push_back(image.rgb[i]);
  return reds;
}

TEST(Stretcher, SamplesAtPixelCentresBetweenNeighboursAndHoldsTheEdges) {
  const struct {
    std::vector<std::uint8_t> source;
    int width;
    std::vector<std::uint8_t> stretched;
  } cases[] = {
      {{0, 255}, 4, {0, 64, 191, 255}},  // centres at -0.25 (held), 0.25, 0.75, 1.25 (held)
      {{10, 20, 30}, 3, {10, 20, 30}},   // the same size: the same pixels
      {{0, 200}, 1, {100}},              // halved: between the two
      {{0, 100, 200, 0}, 2, {50, 100}},  // centres at 0.5 and 2.5
      {{90}, 3, {90, 90, 90}},
  };
  for (const auto& c : cases) {
    Image target(c.width, 1);
    Stretcher().ToImage(Row(c.source), target);
    EXPECT_EQ(Reds(target), c.stretched) << c.source.size() << " to " << c.width;
  }
}

TEST(Stretcher, RowsAreFilteredAsColumnsAndChannelsApart) {
  Image source(1, 2);
  source.rgb = {0, 255, 40, 255, 0, 40};
  Image target(1, 4);
  Stretcher().ToImage(source, target);
  EXPECT_EQ(target.rgb, (std::vector<std::uint8_t>{0, 255, 40, 64, 191, 40, 191, 64, 40, 255, 0, 40}));
}

// Straight from the definition: each target pixel's centre, its four neighbours (the edge held),
// their weights in 1/256, the weighted sum rounded.
Image Reference(const Image& source, int width, int height) {
  struct Tap {
    int first, second, weight;
  };
  const auto tap = [](int i, int target, int size) {
    const double at = (i + 0.5) * size / target - 0.5;
    const int below = static_cast<int>(std::floor(at));
    return Tap{std::clamp(below, 0, size - 1), std::clamp(below + 1, 0, size - 1),
               static_cast<int>((at - below) * 256)};
  };
  Image target(width, height);
  for (int y = 0; y < height; ++y) {
    const Tap r = tap(y, height, source.height);
    for (int x = 0; x < width; ++x) {
      const Tap c = tap(x, width, source.width);
      for (int k = 0; k < 3; ++k) {
        const int sum =
            (source.at(c.first, r.first)[k] * (256 - c.weight) + source.at(c.second, r.first)[k] * c.weight) *
                (256 - r.weight) +
            (source.at(c.first, r.second)[k] * (256 - c.weight) + source.at(c.second, r.second)[k] * c.weight) *
                r.weight;
        target.at(x, y)[k] = static_cast<std::uint8_t>((sum + 32768) >> 16);
      }
    }
  }
  return target;
}

Image Noise(int width, int height, std::mt19937& random) {
  Image image(width, height);
  for (auto& byte : image.rgb) byte = static_cast<std::uint8_t>(random());
  return image;
}

// With AVX2 where the processor has it, and without.
class StretcherLanes : public testing::TestWithParam<bool> {};

// One stretcher through a run of sizes, each twice with another picture, as a window is resized
// between frames: every picture as the definition gives it, nothing kept from the one before.
// Some sizes give columns whose pairs lie too far apart to be read together, from the first or
// partway along; some leave odd columns at the end.
TEST_P(StretcherLanes, GivesTheDefinitionsPixelsForAnySizesUpOrDown) {
  const struct {
    int sourceWidth, sourceHeight, width, height;
  } cases[] = {
      {640, 480, 1280, 720}, {640, 480, 152, 112}, {7, 5, 13, 11}, {13, 11, 7, 5},         {9, 7, 9, 7},
      {1, 1, 5, 3},          {1, 4, 3, 9},         {5, 1, 2, 1},   {2, 2, 3, 3},           {3, 2, 17, 2},
      {17, 3, 3, 1},         {4, 4, 1, 1},         {6, 2, 11, 3},  {640, 480, 1920, 1080}, {640, 480, 1279, 721},
      {640, 480, 300, 200},  {640, 480, 641, 479}, {40, 3, 17, 2},
  };
  std::mt19937 random(14);
  Stretcher stretcher(GetParam());
  for (const auto& c : cases)
    for (int picture = 0; picture < 2; ++picture) {
      const Image source = Noise(c.sourceWidth, c.sourceHeight, random);
      Image target(c.width, c.height);
      stretcher.ToImage(source, target);
      SCOPED_TRACE(testing::Message() << c.sourceWidth << " x " << c.sourceHeight << " to " << c.width << " x "
                                      << c.height);
      EXPECT_EQ(target.rgb, Reference(source, c.width, c.height).rgb);
      if (c.width == c.sourceWidth && c.height == c.sourceHeight) {
        EXPECT_EQ(target.rgb, source.rgb);
      }
    }
}

// Words 0x00RRGGBB with the image's pixels, each row at its stride; the words past a row's end
// are not the stretch's.
TEST_P(StretcherLanes, WritesWordsRowsAStrideApart) {
  std::mt19937 random(7);
  const Image source = Noise(11, 6, random);
  const int width = 21, height = 9, stride = 24;
  std::vector<std::uint32_t> words(static_cast<size_t>(stride) * height, 0xDEADBEEF);
  Stretcher(GetParam()).ToWords(source, width, height, words.data(), stride);
  const Image expected = Reference(source, width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < stride; ++x) {
      const std::uint8_t* p = x < width ? expected.at(x, y) : nullptr;
      const std::uint32_t wanted = p ? static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]) : 0xDEADBEEF;
      EXPECT_EQ(words[static_cast<size_t>(y) * stride + x], wanted) << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(EitherLanes, StretcherLanes, testing::Values(true, false));

}  // namespace
}  // namespace veloria
