#include "core/image_stretch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/spot_frames.h"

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
class StretcherLanes : public ::testing::TestWithParam<bool> {};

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
      SCOPED_TRACE(::testing::Message() << c.sourceWidth << " x " << c.sourceHeight << " to " << c.width << " x "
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

// Frames after one another through one stretcher into targets that take turns, as a window's
// buffers do: each target, written only where it or the frame is lit, ends as a whole stretch
// would leave it, changed only inside the box returned, and the box stays near what is lit.
TEST_P(StretcherLanes, WritingOnlyWhereLitLeavesEachTargetAsAWholeStretch) {
  struct Frame {
    std::vector<testing::Spot> spots;
    bool noise = false;     // every pixel of it random
    bool scribble = false;  // something else wrote into the target before it, and said so
  };
  struct Run {
    const char* name;
    int sourceWidth, sourceHeight, width, height, targets;
    std::uint32_t opaque;
    std::vector<Frame> frames;
  };
  const std::vector<Run> runs = {
      {"a spot appears, moves and goes",
       640,
       480,
       1280,
       720,
       1,
       0,
       {{{}},
        {{{100, 100, 4, 4, 255, 255, 255}}},
        {{{103, 101, 4, 4, 9, 200, 1}}},
        {{{400, 300, 20, 2, 1, 2, 3}}},
        {{}}}},
      {"the edges and corners",
       640,
       480,
       1280,
       720,
       2,
       0xFF000000u,
       {{{{0, 0, 1, 1, 255, 0, 0}}},
        {{{639, 0, 1, 1, 0, 255, 0}, {0, 479, 1, 1, 0, 0, 255}}},
        {{{639, 479, 1, 1, 255, 255, 255}, {0, 200, 640, 1, 7, 7, 7}}},
        {{{0, 0, 1, 480, 80, 0, 0}}},
        {{}},
        {{}}}},
      {"three targets in turn, one written over by something else",
       640,
       480,
       1280,
       720,
       3,
       0xFF000000u,
       {{{{10, 10, 30, 30, 200, 100, 50}}},
        {{{20, 15, 30, 30, 200, 100, 50}}},
        {{{30, 20, 30, 30, 200, 100, 50}}, false, true},
        {{{600, 440, 40, 40, 1, 1, 1}}},
        {{{}}, true},
        {{{300, 0, 2, 480, 255, 255, 255}}},
        {{}},
        {{}}}},
      {"odd sizes, shrunk and grown",
       97,
       61,
       1003,
       333,
       2,
       0,
       {{{{0, 15, 1, 1, 0, 0, 7}}}, {{{96, 16, 1, 1, 7, 0, 0}}}, {{{50, 60, 47, 1, 1, 0, 0}}}, {{}}, {{}}}},
      {"made smaller",
       640,
       480,
       300,
       200,
       2,
       0,
       {{{{17, 31, 1, 1, 255, 255, 255}}}, {{{630, 470, 2, 2, 0, 80, 0}}}, {{}}}},
      {"a few pixels to many", 7, 5, 13, 11, 2, 0, {{{{3, 2, 1, 1, 255, 1, 1}}}, {{{6, 4, 1, 1, 1, 1, 255}}}, {{}}}},
  };
  std::mt19937 random(21);
  Stretcher stretcher(GetParam());
  for (const Run& run : runs) {
    const int stride = run.width + 3;  // words past a row's end are not the stretch's
    constexpr std::uint32_t kPast = 0xDEADBEEF;
    std::vector<std::vector<std::uint32_t>> targets(
        static_cast<size_t>(run.targets), std::vector<std::uint32_t>(static_cast<size_t>(stride) * run.height, kPast));
    std::vector<StretchedRows> held(static_cast<size_t>(run.targets));
    std::vector<Image> shown(static_cast<size_t>(run.targets), Image(run.width, run.height));  // what each holds
    for (size_t n = 0; n < run.frames.size(); ++n) {
      SCOPED_TRACE(::testing::Message() << run.name << ", frame " << n);
      const Frame& frame = run.frames[n];
      const Image source = frame.noise ? Noise(run.sourceWidth, run.sourceHeight, random)
                                       : testing::SpotFrame(run.sourceWidth, run.sourceHeight, frame.spots);
      const size_t turn = n % targets.size();
      std::vector<std::uint32_t>& words = targets[turn];
      if (frame.scribble) {
        for (int y = 0; y < run.height; ++y)
          for (int x = 0; x < run.width; ++x)
            words[static_cast<size_t>(y) * stride + x] = static_cast<std::uint32_t>(random());
        held[turn].Forget();
      }
      const std::vector<std::uint32_t> before = words;
      const PixelBox box =
          stretcher.ToWordsWhereLit(source, run.width, run.height, words.data(), stride, held[turn], run.opaque);
      const Image expected = Reference(source, run.width, run.height);
      int top = run.height, bottom = -1, left = run.width, right = -1;  // where either picture is lit
      for (int y = 0; y < run.height; ++y)
        for (int x = 0; x < stride; ++x) {
          const size_t i = static_cast<size_t>(y) * stride + x;
          if (x >= run.width) {
            ASSERT_EQ(words[i], kPast) << x << ", " << y;
            continue;
          }
          const std::uint8_t* p = expected.at(x, y);
          ASSERT_EQ(words[i], run.opaque | static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2])) << x << ", " << y;
          const bool inside = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
          ASSERT_TRUE(inside || words[i] == before[i]) << "changed outside the box: " << x << ", " << y;
          const std::uint8_t* q = shown[turn].at(x, y);
          if (p[0] | p[1] | p[2] | q[0] | q[1] | q[2]) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
          }
        }
      if (!frame.scribble && n >= targets.size()) {  // each target holds a known picture
        // The filter's reach, where a dim pixel's weighted share rounds to black: a source pixel's width.
        const int across = 2 + run.width / run.sourceWidth, down = 2 + run.height / run.sourceHeight;
        if (bottom < 0) {
          EXPECT_TRUE(box.Empty()) << "black on black is left alone";
        } else {
          EXPECT_GE(box.y, top - down);
          EXPECT_LE(box.y + box.height, bottom + 1 + down);
          EXPECT_GE(box.x, left - across);
          EXPECT_LE(box.x + box.width, right + 1 + across);
        }
      }
      shown[turn] = expected;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EitherLanes, StretcherLanes, ::testing::Values(true, false));

}  // namespace
}  // namespace veloria
