/*
 * Checks StretchBilinear on images small enough to work out by hand: one-row images that go in and
 * come back through the red channel, then a one-column image that uses all three channels. The
 * size given to the target before the call sets the scale.
 */
#include "core/image_stretch.h"

#include <gtest/gtest.h>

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

TEST(StretchBilinear, SamplesAtPixelCentresBetweenNeighboursAndHoldsTheEdges) {
  // Target pixel i samples the source at (i + 0.5) * source / target - 0.5. From 2 to 4 pixels, i
  // = 1 gives 0.25, and 255 * 0.25 = 63.75 rounds to 64.
  const struct {
    std::vector<std::uint8_t> source;
    int width;
    std::vector<std::uint8_t> stretched;
  } cases[] = {
      {{0, 255}, 4, {0, 64, 191, 255}},       // centres at -0.25 (held), 0.25, 0.75, 1.25 (held)
      {{10, 20, 30}, 3, {10, 20, 30}},        // the same size: the same pixels
      {{0, 200}, 1, {100}},                   // halved: between the two
      {{0, 100, 200, 0}, 2, {50, 100}},       // centres at 0.5 and 2.5
      {{90}, 3, {90, 90, 90}},
  };
  for (const auto& c : cases) {
    Image target(c.width, 1);
    StretchBilinear(Row(c.source), target);
    EXPECT_EQ(Reds(target), c.stretched) << c.source.size() << " to " << c.width;
  }
}

TEST(StretchBilinear, RowsAreFilteredAsColumnsAndChannelsApart) {
  Image source(1, 2);
  source.rgb = {0, 255, 40, 255, 0, 40};
  Image target(1, 4);
  StretchBilinear(source, target);
  // Red rises while green falls and blue stays at 40, so a mix-up of channels would show.
  EXPECT_EQ(target.rgb, (std::vector<std::uint8_t>{0, 255, 40, 64, 191, 40, 191, 64, 40, 255, 0, 40}));
}

}  // namespace
}  // namespace veloria
