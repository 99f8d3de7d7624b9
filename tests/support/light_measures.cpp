/*
 * Judges screenshots by counting pixels, with a pixel's brightest channel as its brightness
 * wherever light is measured.
 */
#include "tests/support/light_measures.h"

#include <algorithm>
#include <cstdlib>

namespace veloria::testing {
namespace {

int Max(const std::uint8_t* p) { return std::max({p[0], p[1], p[2]}); }

}  // namespace

double Share(const Image& image, const std::function<bool(const std::uint8_t*)>& is) {
  size_t count = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) count += is(image.at(x, y));
  return static_cast<double>(count) / (static_cast<double>(image.width) * image.height);
}

// Both counts must exceed their share: at 640 x 480 (307200 pixels) more than 1536 bright and more
// than 6144 dark ones. An empty image gives false.
bool LightsShown(const Image& shot) {
  long bright = 0, dark = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      bright += Max(shot.at(x, y)) > 150;
      dark += Max(shot.at(x, y)) < 32;
    }
  const double all = static_cast<double>(shot.width) * shot.height;
  return all > 0 && bright > all * 0.005 && dark > all * 0.02;
}

// Looking only right and down counts no pair twice; one pixel can add two steps.
long HardSteps(const Image& shot) {
  long steps = 0;
  for (int y = 0; y + 1 < shot.height; ++y)
    for (int x = 0; x + 1 < shot.width; ++x) {
      const int v = Max(shot.at(x, y));
      steps += std::abs(v - Max(shot.at(x + 1, y))) > 64;
      steps += std::abs(v - Max(shot.at(x, y + 1))) > 64;
    }
  return steps;
}

}  // namespace veloria::testing
