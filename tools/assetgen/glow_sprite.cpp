// The glow sprite is a radial profile: mean colours measured at a few distances from the centre,
// interpolated linearly between them. Pixel (x, y) lies at distance |(x, y) - (32, 31.5)|, so the
// ring of pixels around a measured distance averages a little differently from the profile at that
// distance; a few correction passes move the profile's points until the rings' means are the
// measured colours.
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/assetgen/pictures.h"

namespace veloria::assetgen {
namespace {

constexpr int kSize = 64;
constexpr double kCentreX = 32, kCentreY = 31.5;

struct ProfilePoint {
  double distance;
  std::array<double, 3> rgb;
};

// Mean colour by distance from the centre; black from 24 px on.
constexpr std::array<ProfilePoint, 13> kMeasured{{
    {0, {242, 242, 242}},
    {2, {213, 223, 227}},
    {3, {165, 185, 195}},
    {4, {102, 131, 148}},
    {5, {63, 93, 110}},
    {6, {35, 63, 78}},
    {8, {12, 29, 39}},
    {10, {5, 17, 25}},
    {12, {3, 13, 19}},
    {15, {2, 8, 12}},
    {18, {0, 4, 7}},
    {21, {0, 2, 3}},
    {24, {0, 0, 0}},
}};

// The near-white core stays within these bounds however the correction moves the centre point.
constexpr double kCoreLow = 242, kCoreHigh = 252;

double Distance(int x, int y) { return std::hypot(x - kCentreX, y - kCentreY); }

double Sample(const std::array<ProfilePoint, 13>& profile, double d, int channel) {
  if (d >= profile.back().distance) return 0;
  for (size_t i = 1; i < profile.size(); ++i) {
    if (d <= profile[i].distance) {
      const ProfilePoint& a = profile[i - 1];
      const ProfilePoint& b = profile[i];
      const double t = (d - a.distance) / (b.distance - a.distance);
      return a.rgb[channel] + (b.rgb[channel] - a.rgb[channel]) * t;
    }
  }
  return 0;
}

std::uint8_t Quantise(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

Image Draw(const std::array<ProfilePoint, 13>& profile) {
  Image image(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      for (int c = 0; c < 3; ++c) image.at(x, y)[c] = Quantise(Sample(profile, Distance(x, y), c));
    }
  }
  return image;
}

// Mean of each channel over the pixels within half a pixel of the distance.
std::array<double, 3> RingMean(const Image& image, double distance) {
  std::array<double, 3> sum{};
  int count = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      if (std::fabs(Distance(x, y) - distance) > 0.5) continue;
      for (int c = 0; c < 3; ++c) sum[c] += image.at(x, y)[c];
      ++count;
    }
  }
  for (double& s : sum) s /= std::max(count, 1);
  return sum;
}

}  // namespace

Image GlowSprite() {
  std::array<ProfilePoint, 13> profile = kMeasured;
  for (int pass = 0; pass < 12; ++pass) {
    const Image image = Draw(profile);
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
      const std::array<double, 3> mean = RingMean(image, kMeasured[i].distance);
      for (int c = 0; c < 3; ++c) {
        double& v = profile[i].rgb[c];
        v = std::clamp(v + kMeasured[i].rgb[c] - mean[c], 0.0, 255.0);
        if (i == 0) v = std::clamp(v, kCoreLow, kCoreHigh);
      }
    }
  }
  return Draw(profile);
}

}  // namespace veloria::assetgen
