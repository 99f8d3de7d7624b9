/*
 * Evaluates four independent, stateless curves at a fraction mu of the way from y1 to y2: 0 gives
 * y1 and 1 gives y2, up to rounding. The four-point curves use y0 and y3 only to shape the path
 * between. Nothing clamps mu, so a value outside 0 to 1 extrapolates.
 */
#include "scene/veloria_b2.h"

#include <cmath>

namespace veloria::Veloria_B2 {
namespace {

// Rounds to single precision and keeps the result: later terms use the rounded value.
float Single(double value) { return static_cast<float>(value); }

}  // namespace

float LinearInterpolate(const float& y1, const float& y2, const float& mu) {
  return Single((1.0 - mu) * y1 + static_cast<double>(y2) * mu);
}

float CosineInterpolate(const float& y1, const float& y2, const float& mu) {
  // Slow at both ends: mu 0.25 gives about 0.146, 0.5 about 0.5.
  const float eased = Single((1.0 - std::cos(static_cast<double>(mu) * kPi)) / 2.0);
  return Single((1.0 - eased) * y1 + static_cast<double>(eased) * y2);
}

float CubicInterpolate(const float& y0, const float& y1, const float& y2, const float& y3, const float& mu) {
  const double m = mu;
  const float mu2 = Single(m * m);
  const float a0 = Single(static_cast<double>(y3) - y2 - y0 + y1);
  // Needs the rounded a0. For 0, 1, 2, 3 the terms are 2, -3, 2, 1, so mu 0.5 gives 1.5.
  const float a1 = Single(static_cast<double>(y0) - y1 - a0);
  const float a2 = Single(static_cast<double>(y2) - y0);
  const float a3 = y1;
  return Single(a0 * m * mu2 + static_cast<double>(a1) * mu2 + a2 * m + a3);
}

float HermiteInterpolate(const float& y0, const float& y1, const float& y2, const float& y3, const float& mu,
                         const float& tension, const float& bias) {
  const double m = mu;
  const float mu2 = Single(m * m);
  const float mu3 = Single(static_cast<double>(mu2) * m);
  // Slope at y1: tension 1 flattens it, bias 1 uses only the step from y0; both 0 give (y2 - y0) /
  // 2.
  const float m0 = Single((static_cast<double>(y1) - y0) * (1.0 + bias) * (1.0 - tension) / 2.0 +
                          (static_cast<double>(y2) - y1) * (1.0 - bias) * (1.0 - tension) / 2.0);
  const float m1 = Single((static_cast<double>(y2) - y1) * (1.0 + bias) * (1.0 - tension) / 2.0 +
                          (static_cast<double>(y3) - y2) * (1.0 - bias) * (1.0 - tension) / 2.0);
  const float a0 = Single(2.0 * mu3 - 3.0 * mu2 + 1.0);
  const float a1 = Single(static_cast<double>(mu3) - 2.0 * mu2 + m);
  const float a2 = Single(static_cast<double>(mu3) - mu2);
  const float a3 = Single(-2.0 * mu3 + 3.0 * mu2);
  return Single(static_cast<double>(a0) * y1 + static_cast<double>(a1) * m0 + static_cast<double>(a2) * m1 +
                static_cast<double>(a3) * y2);
}

}  // namespace veloria::Veloria_B2
