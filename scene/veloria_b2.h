// Veloria_B2: the curves that place a trail's head between control values. Every operand and result
// is single precision; the intermediate values named in each function are rounded to single
// precision where they are formed, the rest is computed in double and rounded once at the end.
#pragma once

namespace veloria::Veloria_B2 {

// The single-precision value of pi that the cosine curve uses.
inline constexpr float kPi = 3.14159265358979323846f;

float LinearInterpolate(const float& y1, const float& y2, const float& mu);
float CosineInterpolate(const float& y1, const float& y2, const float& mu);
float CubicInterpolate(const float& y0, const float& y1, const float& y2, const float& y3, const float& mu);
float HermiteInterpolate(const float& y0, const float& y1, const float& y2, const float& y3, const float& mu,
                         const float& tension, const float& bias);

}  // namespace veloria::Veloria_B2
