#include "scene/veloria_b2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace veloria {
namespace {

using namespace Veloria_B2;

struct CurveCase {
  std::string name;
  std::function<float()> curve;
  float expected;
};

class CurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveTest, GivesTheExpectedValue) { EXPECT_FLOAT_EQ(GetParam().curve(), GetParam().expected); }

float F(double v) { return static_cast<float>(v); }

INSTANTIATE_TEST_SUITE_P(
    Veloria_B2, CurveTest,
    ::testing::Values(
        CurveCase{"LinearQuarter", [] { return LinearInterpolate(2.0f, 4.0f, 0.25f); }, 2.5f},
        CurveCase{"LinearPastTheEnd", [] { return LinearInterpolate(2.0f, 4.0f, 1.5f); }, 5.0f},
        CurveCase{"CosineMiddle", [] { return CosineInterpolate(-1.0f, 3.0f, 0.5f); }, 1.0f},
        CurveCase{"CosineThird", [] { return CosineInterpolate(2.0f, 4.0f, F(1.0 / 3)); }, 2.5f},
        CurveCase{"CubicThroughLinearData", [] { return CubicInterpolate(0.0f, 1.0f, 2.0f, 3.0f, 0.5f); }, 1.5f},
        CurveCase{"CubicStep", [] { return CubicInterpolate(0.0f, 0.0f, 1.0f, 1.0f, 0.5f); }, 0.5f},
        CurveCase{"CubicQuarter", [] { return CubicInterpolate(0.0f, 0.0f, 1.0f, 1.0f, 0.25f); }, 0.25f},
        CurveCase{"HermiteReproducesLines", [] { return HermiteInterpolate(0.0f, 1.0f, 2.0f, 3.0f, 0.3f, 0.0f, 0.0f); },
                  1.3f},
        // Catmull-Rom: m0 = (y2 - y0) / 2 = 0.5, m1 = (y3 - y1) / 2 = 0.5 at mu = 0.25:
        // a0 = 0.84375, a1 = 0.140625, a2 = -0.046875, a3 = 0.15625.
        CurveCase{"HermiteCatmullRom", [] { return HermiteInterpolate(0.0f, 0.0f, 1.0f, 1.0f, 0.25f, 0.0f, 0.0f); },
                  0.203125f},
        // Tension 1 flattens both tangents: the smoothstep 3 mu^2 - 2 mu^3.
        CurveCase{"HermiteFullTension", [] { return HermiteInterpolate(5.0f, 0.0f, 1.0f, -5.0f, 0.25f, 1.0f, 0.0f); },
                  0.15625f},
        // Bias 1 takes the tangents from the segment before: m0 = y1 - y0 = 1, m1 = y2 - y1 = 1.
        CurveCase{"HermiteBias", [] { return HermiteInterpolate(-1.0f, 0.0f, 1.0f, 9.0f, 0.5f, 0.0f, 1.0f); }, 0.5f}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return info.param.name; });

// The ends land exactly on y1 and y2: the cosine curve's single-precision pi makes cos(pi) round
// to -1 and the eased position to exactly 1.
TEST(Veloria_B2Test, EveryCurveMeetsBothEndsExactly) {
  const float y0 = -0.7f, y1 = 0.3f, y2 = -0.9f, y3 = 0.55f;
  for (const float mu : {0.0f, 1.0f}) {
    const float end = mu == 0.0f ? y1 : y2;
    EXPECT_EQ(LinearInterpolate(y1, y2, mu), end);
    EXPECT_EQ(CosineInterpolate(y1, y2, mu), end);
    EXPECT_EQ(CubicInterpolate(y0, y1, y2, y3, mu), end);
    EXPECT_EQ(HermiteInterpolate(y0, y1, y2, y3, mu, 0.0f, 0.0f), end);
  }
}

TEST(Veloria_B2Test, PiIsTheSinglePrecisionValue) { EXPECT_EQ(static_cast<double>(kPi), 3.1415927410125732); }

// The eased position is rounded to single precision before it blends: with y1 = 0 and a large y2
// the result is exactly y2 times the rounded position, not the unrounded one.
TEST(Veloria_B2Test, CosineRoundsTheEasedPositionFirst) {
  const float mu = 0.3f;
  const double eased = (1.0 - std::cos(static_cast<double>(mu) * static_cast<double>(kPi))) / 2.0;
  const float rounded = static_cast<float>(eased);
  ASSERT_NE(static_cast<double>(rounded), eased);
  EXPECT_EQ(CosineInterpolate(0.0f, 16777216.0f, mu), static_cast<float>(16777216.0 * rounded));
}

}  // namespace
}  // namespace veloria
