#include "platform/soft/soft_raster.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/soft/kept_sampling.h"
#include "platform/soft/texel_vectors.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/soft/kept_texels.h"

namespace veloria::soft {
namespace {

using d3d::D3DBLEND;

constexpr int kMaxClipped = 3 + 7;
constexpr float kGuardBand = 4.0f;       // clip x and y at 4 w: far outside the frame, close enough for exact edges
constexpr float kNearestW = 1.0e-6f;     // nothing at w <= 0 survives
constexpr std::int64_t kSubpixels = 256;  // vertex positions are snapped to 1/256 pixel

using Polygon = std::array<ClipVertex, kMaxClipped>;

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
          a.w + (b.w - a.w) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// Keeps the part of the polygon where plane(vertex) >= 0.
template <typename Plane>
int ClipAgainst(const Polygon& in, int count, Polygon& out, Plane plane) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const ClipVertex& a = in[static_cast<size_t>(i)];
    const ClipVertex& b = in[static_cast<size_t>((i + 1) % count)];
    const float da = plane(a), db = plane(b);
    if (da >= 0) out[static_cast<size_t>(n++)] = a;
    if ((da >= 0) != (db >= 0)) out[static_cast<size_t>(n++)] = Lerp(a, b, da / (da - db));
  }
  return n;
}

int Clip(const ClipVertex (&triangle)[3], Polygon& result) {
  Polygon a{}, b{};
  std::copy(std::begin(triangle), std::end(triangle), a.begin());
  int n = 3;
  n = ClipAgainst(a, n, b, [](const ClipVertex& v) { return v.z; });
  n = ClipAgainst(b, n, a, [](const ClipVertex& v) { return v.w - v.z; });
  n = ClipAgainst(a, n, b, [](const ClipVertex& v) { return v.w - kNearestW; });
  n = ClipAgainst(b, n, a, [](const ClipVertex& v) { return kGuardBand * v.w - v.x; });
  n = ClipAgainst(a, n, b, [](const ClipVertex& v) { return kGuardBand * v.w + v.x; });
  n = ClipAgainst(b, n, a, [](const ClipVertex& v) { return kGuardBand * v.w - v.y; });
  n = ClipAgainst(a, n, result, [](const ClipVertex& v) { return kGuardBand * v.w + v.y; });
  return n;
}

// A vertex on the frame: snapped position, and the attributes that run linearly over the frame.
struct FrameVertex {
  std::int64_t x, y;  // in 1/256 pixel, y downwards
  double q, uq, vq;   // 1/w, u/w, v/w
};

FrameVertex Project(const ClipVertex& v, int width, int height) {
  const float q = 1.0f / v.w;
  const float fx = (v.x * q + 1.0f) * 0.5f * static_cast<float>(width);
  const float fy = (1.0f - v.y * q) * 0.5f * static_cast<float>(height);
  return {std::llround(static_cast<double>(fx) * kSubpixels), std::llround(static_cast<double>(fy) * kSubpixels), q,
          static_cast<double>(v.u) * q, static_cast<double>(v.v) * q};
}

// Twice the signed area; positive when the triangle runs clockwise on the frame.
std::int64_t Area(const FrameVertex& a, const FrameVertex& b, const FrameVertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

struct Edge {
  std::int64_t dx, dy, c;  // E(px, py) = dx * py - dy * px + c, >= 0 inside
  bool inclusive;          // top and left edges own the samples that lie exactly on them
};

Edge MakeEdge(const FrameVertex& a, const FrameVertex& b) {
  const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
  return {dx, dy, dy * a.x - dx * a.y, dy < 0 || (dy == 0 && dx > 0)};
}

// An attribute as a plane over the frame, in pixels.
struct Plane {
  double a, b, c;  // value = a * x + b * y + c
  double At(double x, double y) const { return a * x + b * y + c; }
};

Plane MakePlane(const FrameVertex& v0, const FrameVertex& v1, const FrameVertex& v2, double FrameVertex::*attribute) {
  auto pixels = [](std::int64_t subpixels) { return static_cast<double>(subpixels) * (1.0 / kSubpixels); };
  const double x0 = pixels(v0.x), y0 = pixels(v0.y), x1 = pixels(v1.x), y1 = pixels(v1.y), x2 = pixels(v2.x),
               y2 = pixels(v2.y);
  const double d = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
  const double f0 = v0.*attribute, f1 = v1.*attribute, f2 = v2.*attribute;
  const double a = ((f1 - f0) * (y2 - y0) - (f2 - f0) * (y1 - y0)) / d;
  const double b = ((f2 - f0) * (x1 - x0) - (f1 - f0) * (x2 - x0)) / d;
  return {a, b, f0 - a * x0 - b * y0};
}

// A Texel holds each channel in a 16-bit lane (d3d_common::TexelLanes), so that one multiply
// weights all four.
constexpr Texel kLanes = 0x00FF00FF00FF00FFull;
constexpr Texel kWhite = kLanes;
constexpr Texel kColourLanes = 0x000000FF00FF00FFull;
constexpr int kLaneShift[3] = {16, 32, 0};  // red, green, blue

// floor without a library call; values beyond +-2^30 (and NaN) are held at the ends of that range.
int FloorToInt(float x) {
  constexpr float kLimit = 1073741824.0f;
  if (!(x > -kLimit)) return -(1 << 30);
  if (x >= kLimit) return 1 << 30;
  const int truncated = static_cast<int>(x);
  return x < static_cast<float>(truncated) ? truncated - 1 : truncated;
}

// Weights are fixed point in 1/256, as filtering hardware does it; a lane holds at most 255 x 256 + 128.
Texel Lerp(Texel a, Texel b, std::uint32_t w) {
  return ((a * (256 - w) + b * w + 0x0080008000800080ull) >> 8) & kLanes;
}

std::uint32_t Weight(float fraction) { return static_cast<std::uint32_t>(fraction * 256.0f); }

// A coordinate in texels as the texel at or below it and the weight of the fraction.
struct TexelAndWeight {
  int texel;
  std::uint32_t weight;
};

// From 0 up to 2^22, 256 x is exact in a float and its integer part holds both: floor(x) above and
// Weight(x - floor(x)) in the lowest 8 bits, with one conversion. Elsewhere as written out.
TexelAndWeight Split(float x) {
  if (x >= 0.0f && x < 4194304.0f) {
    const int fixed = static_cast<int>(x * 256.0f);
    return {fixed >> 8, static_cast<std::uint32_t>(fixed & 255)};
  }
  const int texel = FloorToInt(x);
  return {texel, Weight(x - static_cast<float>(texel))};
}

// One level as the sampler reads it.
struct LevelView {
  const std::uint8_t* bgra;
  const std::uint8_t* blackBlocks;  // null: not known
  const Texel* lanes;               // null: not known
  int width, height;

  // Wraps: the sizes are powers of two.
  size_t Column(int x) const { return static_cast<size_t>(x & (width - 1)); }
  size_t Line(int y) const { return static_cast<size_t>(y & (height - 1)); }
  Texel At(size_t line, size_t column) const {
    return lanes ? lanes[line * (width + 1) + column] : d3d_common::TexelLanes(bgra + (line * width + column) * 4);
  }

  // colourOnly: the caller reads red, green and blue alone, so a black block may return 0.
  Texel Sample(float u, float v, bool linear, bool colourOnly) const {
    const float s = u * static_cast<float>(width), t = v * static_cast<float>(height);
    if (!linear) return At(Line(FloorToInt(t)), Column(FloorToInt(s)));
    const TexelAndWeight x = Split(s - 0.5f), y = Split(t - 0.5f);
    const size_t left = Column(x.texel), upper = Line(y.texel);
    if (colourOnly && blackBlocks && blackBlocks[upper * width + left]) return 0;
    const size_t right = Column(x.texel + 1), lower = Line(y.texel + 1);
    const std::uint32_t wx = x.weight, wy = y.weight;
    const Texel top = Lerp(At(upper, left), At(upper, right), wx);
    const Texel bottom = Lerp(At(lower, left), At(lower, right), wx);
    return Lerp(top, bottom, wy);
  }
};

// What a level of detail picks: one level, or two blended with a weight.
struct LevelChoice {
  const LevelView* levels[2];
  int count;  // 1: the first level alone
  bool linear;
  std::uint32_t weight;

  // Lanes lerp apart, so a level sampled as 0 for colourOnly leaves the colour lanes exact.
  Texel Sample(float u, float v, bool colourOnly) const {
    const Texel first = levels[0]->Sample(u, v, linear, colourOnly);
    if (count == 1) return first;
    return Lerp(first, levels[1]->Sample(u, v, linear, colourOnly), weight);
  }
};

// A weight (0 to 255) in each of a texel's four lanes.
[[gnu::always_inline]] inline Texels4 SpreadWeights(Ints4 w) {
  constexpr std::uint64_t kEachLane = 0x0001000100010001ull;
  return Texels4{static_cast<std::uint64_t>(w[0]) * kEachLane, static_cast<std::uint64_t>(w[1]) * kEachLane,
                 static_cast<std::uint64_t>(w[2]) * kEachLane, static_cast<std::uint64_t>(w[3]) * kEachLane};
}

using Lanes4x4 = std::uint16_t __attribute__((vector_size(32)));

// (a (256 - w) + b w + 128) / 256 lane by lane: no lane goes past 255 x 256 + 128, so 16 bits hold it.
[[gnu::always_inline]] inline Texels4 Lerp4(Texels4 a, Texels4 b, Texels4 w) {
  const Lanes4x4 weight = reinterpret_cast<Lanes4x4>(w);
  const Lanes4x4 sum = reinterpret_cast<Lanes4x4>(a) * (256 - weight) + reinterpret_cast<Lanes4x4>(b) * weight + 128;
  return reinterpret_cast<Texels4>(sum >> 8);
}

// LevelView::Sample (linear) at four points (for colourOnly, the same red, green and blue: alpha
// may differ where a black block reads 0); false where a coordinate lies outside the range that
// Split converts at once (the caller then samples point by point).
[[gnu::always_inline]] inline bool SampleLinear4(const LevelView& level, Floats4 u, Floats4 v, bool colourOnly, Texels4& result) {
  if (!level.lanes) return false;
  const Floats4 s = u * static_cast<float>(level.width) - 0.5f, t = v * static_cast<float>(level.height) - 0.5f;
  const Ints4 inRange = (s >= 0.0f) & (s < 4194304.0f) & (t >= 0.0f) & (t < 4194304.0f);
  if ((inRange[0] & inRange[1] & inRange[2] & inRange[3]) == 0) return false;
  const Ints4 fixedS = __builtin_convertvector(s * 256.0f, Ints4), fixedT = __builtin_convertvector(t * 256.0f, Ints4);
  const Ints4 x = fixedS >> 8, y = fixedT >> 8;
  const Ints4 left = x & (level.width - 1), line = y & (level.height - 1);
  // Where all four blocks are black the colour lanes filter to 0 anyway: then the taps are skipped.
  if (colourOnly && level.blackBlocks) {
    const std::uint8_t* black = level.blackBlocks;
    const Ints4 ul = line * level.width + left;
    if (black[ul[0]] & black[ul[1]] & black[ul[2]] & black[ul[3]]) {
      result = Texels4{};
      return true;
    }
  }
  // The padded lanes: the right and lower neighbours follow without wrapping.
  const int stride = level.width + 1;
  const Ints4 ul = line * stride + left, ur = ul + 1, ll = ul + stride, lr = ll + 1;
  const Texel* lanes = level.lanes;
  auto taps = [lanes](Ints4 at) { return Texels4{lanes[at[0]], lanes[at[1]], lanes[at[2]], lanes[at[3]]}; };
  const Texels4 wx = SpreadWeights(fixedS & 255), wy = SpreadWeights(fixedT & 255);
  result = Lerp4(Lerp4(taps(ul), taps(ur), wx), Lerp4(taps(ll), taps(lr), wx), wy);
  return true;
}

// LevelChoice::Sample at the block's four points.
[[gnu::always_inline]] inline void SampleBlock(const LevelChoice& choice, const float (&u)[4], const float (&v)[4], bool colourOnly,
                                               Texel (&texels)[4]) {
  const Floats4 us = {u[0], u[1], u[2], u[3]}, vs = {v[0], v[1], v[2], v[3]};
  Texels4 first, second;
  if (choice.linear && SampleLinear4(*choice.levels[0], us, vs, colourOnly, first) &&
      (choice.count == 1 || SampleLinear4(*choice.levels[1], us, vs, colourOnly, second))) {
    if (choice.count == 2) first = Lerp4(first, second, SpreadWeights(Ints4{} + static_cast<std::int32_t>(choice.weight)));
    for (int k = 0; k < 4; ++k) texels[k] = first[k];
    return;
  }
  for (int k = 0; k < 4; ++k) texels[k] = choice.Sample(u[k], v[k], colourOnly);
}

// Texture coordinates (0 to 1 over the texture) outside which a linear sample of the first levels
// reads black, with a margin far wider than float rounding; empty when u1 < u0. Those levels alone
// are read while the squared footprint (in texels of level 0) stays below footprint.
struct LitBox {
  double u0 = 1, u1 = 0, v0 = 1, v1 = 0;
  double s0 = 2, s1 = 0, d0 = 1, d1 = -1;  // u + v and u - v: the corners cut off
  double footprint = 0;
};

// Of the first two levels, the first three, and so on while the levels keep their lit blocks off
// their edges (taps there would wrap): each box holds the one before it. A tap pair starts at the
// texel below s = u w - 1/2: lit needs litLeft <= s < litRight + 1.
std::vector<LitBox> LitBoxesOf(const std::vector<TextureLevel>& levels, size_t count) {
  constexpr double kMargin = 1.0 / 1024;
  std::vector<LitBox> boxes;
  LitBox box;
  for (size_t i = 0; i < count; ++i) {
    const TextureLevel& level = levels[i];
    if (level.blackBlocks.size() != static_cast<size_t>(level.width) * level.height) break;
    // First, so that a level whose box was never worked out (0, -1) tells nothing.
    if (level.litLeft < 1 || level.litRight > level.width - 2 || level.litTop < 1 || level.litBottom > level.height - 2)
      break;
    if (level.litRight >= level.litLeft && level.litBottom >= level.litTop) {  // not all black
      const double w = level.width, h = level.height;
      LitBox own{(level.litLeft + 0.5) / w - kMargin, (level.litRight + 1.5) / w + kMargin,
                 (level.litTop + 0.5) / h - kMargin, (level.litBottom + 1.5) / h + kMargin};
      // A block of a square level is read for u + v from (column + line + 1) / w up to + 2 / w,
      // u - v within (column - line) / w +- 1 / w; on other levels the box's own diagonals.
      own.s0 = level.width == level.height ? (level.litSumLow + 1) / w - kMargin : own.u0 + own.v0;
      own.s1 = level.width == level.height ? (level.litSumHigh + 3) / w + kMargin : own.u1 + own.v1;
      own.d0 = level.width == level.height ? (level.litDiffLow - 1) / w - kMargin : own.u0 - own.v1;
      own.d1 = level.width == level.height ? (level.litDiffHigh + 1) / w + kMargin : own.u1 - own.v0;
      const bool empty = box.u1 < box.u0;
      auto low = [empty](double a, double b) { return empty ? b : std::min(a, b); };
      auto high = [empty](double a, double b) { return empty ? b : std::max(a, b); };
      box = {low(box.u0, own.u0), high(box.u1, own.u1), low(box.v0, own.v0), high(box.v1, own.v1),
             low(box.s0, own.s0), high(box.s1, own.s1), low(box.d0, own.d0), high(box.d1, own.d1)};
    }
    // Levels 0 to i alone are read while the level of detail stays below i, a squared footprint
    // of 4^i; 0.975 of it leaves room for the logarithm's rounding.
    if (i == 0) continue;
    box.footprint = std::ldexp(0.975, 2 * static_cast<int>(i));
    boxes.push_back(box);
  }
  return boxes;
}

// The bound texture's levels, read once a triangle.
class Sampler {
 public:
  Sampler(const std::vector<TextureLevel>& levels, const DrawState& state)
      : count_(std::min(levels.size(), levels_.size())), state_(state) {
    for (size_t i = 0; i < count_; ++i) {
      const TextureLevel& level = levels[i];
      const bool known = level.blackBlocks.size() == static_cast<size_t>(level.width) * level.height;
      levels_[i] = {level.bgra.data(), known ? level.blackBlocks.data() : nullptr,
                    level.lanes.size() == d3d_common::LaneIndex(level, level.width, level.height) + 1 && known
                        ? level.lanes.data()
                        : nullptr,
                    level.width, level.height};
    }
    if (state.magLinear && state.minLinear && state.mip == MipMode::Linear) {
      lit_ = LitBoxesOf(levels, count_);
      wide_ = WideLevelsOf(levels, count_);
    }
  }

  // The levels for trilinear filtering in lanes: null for other filters, or where a level's lanes
  // are not known or its size is not half the one before it.
  const WideLevels* Wide() const { return wide_ ? &*wide_ : nullptr; }

  // Where the texture coordinates of a lit sample can lie while the footprint stays below the
  // box's (the levels boxed alone are read): null when that is not known, or when filtering reads
  // others.
  const std::vector<LitBox>* Lit() const { return lit_.empty() ? nullptr : &lit_; }

  LevelChoice Choose(float lod) const {
    if (lod <= 0.0f || state_.mip == MipMode::None) return {{&levels_[0], nullptr}, 1, lod <= 0.0f ? state_.magLinear : state_.minLinear, 0};
    const float last = static_cast<float>(count_ - 1);
    if (state_.mip == MipMode::Point) {
      const size_t nearest = static_cast<size_t>(std::min(static_cast<float>(FloorToInt(lod + 0.5f)), last));
      return {{&levels_[nearest], nullptr}, 1, state_.minLinear, 0};
    }
    if (lod >= last) return {{&levels_[count_ - 1], nullptr}, 1, state_.minLinear, 0};
    const int lower = FloorToInt(lod);
    const size_t i = static_cast<size_t>(lower);
    return {{&levels_[i], &levels_[i + 1]}, 2, state_.minLinear, Weight(lod - static_cast<float>(lower))};
  }

 private:
  std::array<LevelView, 16> levels_{};  // 4096 x 4096 has 13
  size_t count_;
  std::vector<LitBox> lit_;
  std::optional<WideLevels> wide_;
  const DrawState& state_;

  std::optional<WideLevels> WideLevelsOf(const std::vector<TextureLevel>& levels, size_t count) const {
    if (count == 0) return std::nullopt;
    WideLevels wide{{},
                    static_cast<int>(count),
                    std::countr_zero(static_cast<unsigned>(levels[0].width)),
                    std::countr_zero(static_cast<unsigned>(levels[0].height))};
    for (size_t i = 0; i < count; ++i) {
      const int shift = static_cast<int>(i);
      if (!levels_[i].lanes || levels[i].width != std::max(1, levels[0].width >> shift) ||
          levels[i].height != std::max(1, levels[0].height >> shift) ||
          !std::has_single_bit(static_cast<unsigned>(levels[i].width)) ||
          !std::has_single_bit(static_cast<unsigned>(levels[i].height)))
        return std::nullopt;
      wide.lanes[i] = levels_[i].lanes;
    }
    return wide;
  }
};

// A blend factor for one channel, 0 to 255; the frame has no alpha channel, so its alpha reads as 1.
std::uint32_t Factor(D3DBLEND blend, std::uint32_t source, std::uint32_t sourceAlpha) {
  switch (blend) {
    case d3d::D3DBLEND_ZERO: return 0;
    case d3d::D3DBLEND_ONE: return 255;
    case d3d::D3DBLEND_SRCCOLOR: return source;
    case d3d::D3DBLEND_INVSRCCOLOR: return 255 - source;
    case d3d::D3DBLEND_SRCALPHA: return sourceAlpha;
    case d3d::D3DBLEND_INVSRCALPHA: return 255 - sourceAlpha;
    case d3d::D3DBLEND_DESTALPHA: return 255;
    case d3d::D3DBLEND_INVDESTALPHA: return 0;
  }
  return 255;
}

std::uint8_t Source(const Modulation& modulation, Texel texel, int c) {
  return modulation.Source(static_cast<std::uint8_t>((texel >> kLaneShift[c]) & 0xFF), c);
}

// Writes one shaded pixel, blended onto the frame byte by byte with saturation.
void Shade(std::uint8_t* pixel, Texel texel, const Modulation& modulation, const DrawState& state) {
  const std::uint32_t alpha = static_cast<std::uint32_t>(texel >> 48);  // stage 0's alpha is the texture's alone
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t source = Source(modulation, texel, c);
    if (!state.blend) {
      pixel[c] = static_cast<std::uint8_t>(source);
      continue;
    }
    const std::uint32_t sum = source * Factor(state.sourceBlend, source, alpha) +
                              pixel[c] * Factor(state.destinationBlend, source, alpha);
    pixel[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (sum + 127) / 255));
  }
}

// The same as Shade for the scene's blend, source x 1 + frame x 1.
void AddOnto(std::uint8_t* pixel, Texel texel, const Modulation& modulation) {
  for (int c = 0; c < 3; ++c) {
    pixel[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, pixel[c] + Source(modulation, texel, c)));
  }
}

// Source x 1 + frame x 1: adding black leaves the frame as it is.
bool Additive(const DrawState& state) {
  const bool keepsFrame = state.destinationBlend == d3d::D3DBLEND_ONE || state.destinationBlend == d3d::D3DBLEND_DESTALPHA;
  return state.blend && keepsFrame && state.sourceBlend == d3d::D3DBLEND_ONE;
}

// log2 from +, * and the float's exponent: the same result everywhere.
float PortableLog2(float x) {
  if (!(x > 0.0f)) return -128.0f;
  if (std::isinf(x)) return 128.0f;
  // x = m 2^e, m in [0.5, 1): frexp, read straight from the bits of a normal number.
  int exponent = 0;
  float m = 0;
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  if (const int field = static_cast<int>((bits >> 23) & 0xFF); field != 0) {
    exponent = field - 126;
    m = std::bit_cast<float>((bits & 0x807FFFFFu) | (126u << 23));
  } else {
    m = std::frexp(x, &exponent);
  }
  // log2(m) for m in [0.5, 1) through t = (m - r) / (m + r), r = 1/sqrt2: log2 m = -1/2 + 2/ln2 (t + t^3/3 + ...).
  const float r = 0.70710678f;
  const float t = (m - r) / (m + r);
  const float t2 = t * t;
  const float series = t * (1.0f + t2 * (1.0f / 3 + t2 * (1.0f / 5 + t2 * (1.0f / 7))));
  return static_cast<float>(exponent) - 0.5f + 2.8853900817779268f * series;
}

// The level of detail from the squared footprint; below 1/2 (e <= -1) PortableLog2 is at most
// e - 1/2 + 1/2 < 0, so magnification is known without the logarithm.
float LevelOfDetail(float rho2) {
  if (!(rho2 >= 0.5f)) return -1.0f;
  return 0.5f * PortableLog2(rho2);
}

// The pixels of one row that an edge admits: E = a - b * i with a = dx * py + c, b = dy * 256, for
// pixel i at px = 256 i; E >= 0 on an inclusive edge, E > 0 otherwise.
void LimitSpan(const Edge& e, std::int64_t py, int& first, int& last) {
  const std::int64_t a = e.dx * py + e.c - (e.inclusive ? 0 : 1);  // now E' = a - b i >= 0
  const std::int64_t b = e.dy * kSubpixels;
  auto floorDiv = [](std::int64_t n, std::int64_t d) {
    const std::int64_t q = n / d;
    return (n % d != 0 && ((n < 0) != (d < 0))) ? q - 1 : q;
  };
  if (b > 0) {
    last = static_cast<int>(std::min<std::int64_t>(last, floorDiv(a, b)));  // b i <= a
  } else if (b < 0) {
    first = static_cast<int>(std::max<std::int64_t>(first, -floorDiv(a, -b)));  // i >= a / b, rounded up
  } else if (a < 0) {
    first = 1;
    last = 0;
  }
}

// One triangle of a clipped polygon, set up for filling: its edges, planes and bounds on the frame.
struct FanTriangle {
  Edge edges[3];
  Plane q, uq, vq;
  int minY, maxY, minX, maxX;  // minY even: rows go in pairs
  double uMin, uMax, vMin, vMax;  // of the vertices: every pixel inside reads between them
};

FanTriangle SetUp(const Image& frame, const FrameVertex& v0, const FrameVertex& v1, const FrameVertex& v2) {
  FanTriangle t{{MakeEdge(v1, v2), MakeEdge(v2, v0), MakeEdge(v0, v1)},
                MakePlane(v0, v1, v2, &FrameVertex::q),
                MakePlane(v0, v1, v2, &FrameVertex::uq),
                MakePlane(v0, v1, v2, &FrameVertex::vq),
                0, 0, 0, 0,
                std::min({v0.uq / v0.q, v1.uq / v1.q, v2.uq / v2.q}), std::max({v0.uq / v0.q, v1.uq / v1.q, v2.uq / v2.q}),
                std::min({v0.vq / v0.q, v1.vq / v1.q, v2.vq / v2.q}), std::max({v0.vq / v0.q, v1.vq / v1.q, v2.vq / v2.q})};
  auto toPixelFloor = [](std::int64_t v) { return static_cast<int>((v >= 0 ? v : v - kSubpixels + 1) / kSubpixels); };
  // Rows in pairs: the level of detail comes from differences inside a 2 x 2 block.
  t.minY = std::max(0, toPixelFloor(std::min({v0.y, v1.y, v2.y}))) & ~1;
  t.maxY = std::min(frame.height - 1, toPixelFloor(std::max({v0.y, v1.y, v2.y})) + 1);
  t.minX = std::max(0, toPixelFloor(std::min({v0.x, v1.x, v2.x})));
  t.maxX = std::min(frame.width - 1, toPixelFloor(std::max({v0.x, v1.x, v2.x})) + 1);
  return t;
}

// The pixels [first, last] of rows y and y + 1 (last < first: none) outside which every block of
// firstX to lastX reads black: false where that is not certain, and every block is to be sampled.
// It is certain where the footprint stays below the lit box's (only the levels it holds for are
// read): the footprint is bounded by the derivatives of u = uq / q, whose numerators
// do not change along their own axis and whose q^2 is least at a corner of the blocks.
bool LitSpan(const FanTriangle& t, const std::vector<LitBox>& boxes, float texelsX, float texelsY, int y, int firstX,
             int lastX, int& first, int& last) {
  const Plane &q = t.q, &uq = t.uq, &vq = t.vq;
  const double x0 = firstX, x1 = lastX + 1.0, y0 = y, y1 = y + 1.0;
  const double qLeast = std::min({q.At(x0, y0), q.At(x1, y0), q.At(x0, y1), q.At(x1, y1)});
  if (!(qLeast > 0)) return false;
  auto alongX = [&q](const Plane& p, double py) { return std::abs(p.a * (q.b * py + q.c) - q.a * (p.b * py + p.c)); };
  auto alongY = [&q](const Plane& p, double px) { return std::abs(p.b * (q.a * px + q.c) - q.b * (p.a * px + p.c)); };
  const double scale = 1.0 / (qLeast * qLeast);
  constexpr double kRounding = 1.0 / 4096;  // texels: far above the float rounding of the differences
  const double dudx = std::max(alongX(uq, y0), alongX(uq, y1)) * scale * texelsX + kRounding;
  const double dvdx = std::max(alongX(vq, y0), alongX(vq, y1)) * scale * texelsY + kRounding;
  const double dudy = std::max(alongY(uq, x0), alongY(uq, x1)) * scale * texelsX + kRounding;
  const double dvdy = std::max(alongY(vq, x0), alongY(vq, x1)) * scale * texelsY + kRounding;
  const double footprint = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
  const auto held =
      std::find_if(boxes.begin(), boxes.end(), [footprint](const LitBox& box) { return footprint < box.footprint; });
  if (held == boxes.end()) return false;  // NaN too
  const LitBox& lit = *held;
  first = lastX + 1;
  last = firstX - 1;
  const Plane sum{uq.a + vq.a, uq.b + vq.b, uq.c + vq.c}, difference{uq.a - vq.a, uq.b - vq.b, uq.c - vq.c};
  for (const double py : {y0, y1}) {
    // Where (u, v) lies in the box: u >= u0 is uq - u0 q >= 0 (q > 0 here), linear in x; and so on.
    double from = x0 - 2, to = x1 + 2;
    auto keep = [&](const Plane& p, double bound, double sign) {
      const double slope = sign * (p.a - bound * q.a), at0 = sign * (p.b * py + p.c - bound * (q.b * py + q.c));
      if (slope > 0) {
        from = std::max(from, -at0 / slope);
      } else if (slope < 0) {
        to = std::min(to, -at0 / slope);
      } else if (!(at0 >= 0)) {
        to = from - 1;
      }
    };
    keep(uq, lit.u0, 1);
    keep(uq, lit.u1, -1);
    keep(vq, lit.v0, 1);
    keep(vq, lit.v1, -1);
    keep(sum, lit.s0, 1);
    keep(sum, lit.s1, -1);
    keep(difference, lit.d0, 1);
    keep(difference, lit.d1, -1);
    if (!(from <= to)) continue;
    // A pixel more on either side.
    first = std::min(first, static_cast<int>(std::floor(std::max(from, x0 - 2))) - 1);
    last = std::max(last, static_cast<int>(std::ceil(std::min(to, x1 + 2))) + 1);
  }
  return true;
}

// Pixels of a row pair whose lit span is bounded together: even, so that blocks stay whole.
constexpr int kLitChunk = 64;

// The lit boxes that tell where a triangle's blocks read black, for colourOnly: null when that is
// not known, or when some pixel's coordinates lie beyond one repeat of the texture around the box.
const std::vector<LitBox>* LitBoxesFor(const FanTriangle& t, const std::optional<Sampler>& sampler, bool colourOnly) {
  const std::vector<LitBox>* lit = colourOnly && sampler ? sampler->Lit() : nullptr;
  const LitBox* widest = lit ? &lit->back() : nullptr;
  if (widest &&
      !(t.uMin > widest->u1 - 1 && t.uMax < widest->u0 + 1 && t.vMin > widest->v1 - 1 && t.vMax < widest->v0 + 1))
    return nullptr;
  return lit;
}

// The texture's size in texels of level 0 (1 x 1 untextured), as the footprint is measured.
float TexelsAcross(const DrawState& state) {
  return state.texture ? static_cast<float>((*state.texture)[0].width) : 1.0f;
}
float TexelsDown(const DrawState& state) {
  return state.texture ? static_cast<float>((*state.texture)[0].height) : 1.0f;
}

// The pixels of rows y and y + 1 of a triangle: first[r] to last[r] (last < first: none).
void PairSpans(const FanTriangle& t, int y, int maxY, int (&first)[2], int (&last)[2]) {
  for (int r = 0; r < 2; ++r) {
    first[r] = t.minX;
    last[r] = y + r <= maxY ? t.maxX : t.minX - 1;
    for (const Edge& e : t.edges) LimitSpan(e, static_cast<std::int64_t>(y + r) * kSubpixels, first[r], last[r]);
  }
}

// The blocks that cover a row pair's pixels, from rowFirst (even) to rowLast: false when it has none.
bool PairBlocks(const int (&first)[2], const int (&last)[2], int& rowFirst, int& rowLast) {
  const bool upper = last[0] >= first[0], lower = last[1] >= first[1];
  if (!upper && !lower) return false;
  rowFirst = (upper && lower ? std::min(first[0], first[1]) : upper ? first[0] : first[1]) & ~1;
  rowLast = upper && lower ? std::max(last[0], last[1]) : upper ? last[0] : last[1];
  return true;
}

// The blocks of a row pair's chunk (from chunk, even, to chunkLast) narrowed to where they may read
// a lit texel (all of them where lit is null or the bound is not certain): false where none may.
bool LitChunk(const FanTriangle& t, const std::vector<LitBox>* lit, float texelsX, float texelsY, int y, int chunk,
              int chunkLast, int& blockFirst, int& blockLast) {
  blockFirst = chunk;
  blockLast = chunkLast;
  if (int litFirst, litLast; lit && LitSpan(t, *lit, texelsX, texelsY, y, chunk, chunkLast, litFirst, litLast)) {
    blockFirst = std::max(blockFirst, litFirst & ~1);
    blockLast = std::min(blockLast, litLast);
  }
  return blockLast >= blockFirst;
}

// The chunks of a row pair's blocks from rowFirst (even) to rowLast, each narrowed on its own (a
// chunk's footprint bound holds where the whole row's fails because some other part of it reaches
// higher levels): visit(blockFirst, blockLast) for each chunk with any left.
template <typename Visit>
[[gnu::always_inline]] inline void ForEachLitChunk(const FanTriangle& t, const std::vector<LitBox>* lit, float texelsX,
                                                   float texelsY, int y, int rowFirst, int rowLast, Visit visit) {
  for (int chunk = rowFirst; chunk <= rowLast; chunk += kLitChunk) {
    if (int blockFirst, blockLast;
        LitChunk(t, lit, texelsX, texelsY, y, chunk, std::min(rowLast, chunk + kLitChunk - 1), blockFirst, blockLast))
      visit(blockFirst, blockLast);
  }
}

// The first and the last pixel of a row pair's blocks from rowFirst (even) to rowLast that may read
// a lit texel, from the first chunk with any from the left and from the right (a chunk's lie
// within it): false where none may.
bool LitRange(const FanTriangle& t, const std::vector<LitBox>* lit, float texelsX, float texelsY, int y, int rowFirst,
              int rowLast, int& first, int& last) {
  int chunk = rowFirst, blockLast = 0;
  while (chunk <= rowLast &&
         !LitChunk(t, lit, texelsX, texelsY, y, chunk, std::min(rowLast, chunk + kLitChunk - 1), first, blockLast))
    chunk += kLitChunk;
  if (chunk > rowLast) return false;
  for (int from = rowFirst + (rowLast - rowFirst) / kLitChunk * kLitChunk; from > chunk; from -= kLitChunk) {
    if (int blockFirst;
        LitChunk(t, lit, texelsX, texelsY, y, from, std::min(rowLast, from + kLitChunk - 1), blockFirst, last))
      return true;
  }
  last = blockLast;
  return true;
}

// Calls write(x, y, texel) for each pixel of the triangle in these rows, top to bottom; colourOnly
// as for LevelView::Sample. Before that, blocks(y, blockFirst, blockLast, first, last) may sample
// the blocks of a row pair's chunk itself (the pixels of row y + r from first[r] to last[r]): it
// returns those that are left (bit k for block k), and write is called for their pixels alone.
// kept: its rows are the pixels, every one of them sampled (those left out of them read black);
// else the edges' pixels, less those that the lit box shows black.
template <typename Write, typename Blocks>
[[gnu::always_inline]] inline void Rasterise(const FanTriangle& t, const DrawState& state,
                                             const std::optional<Sampler>& sampler, const Rows& rows, bool colourOnly,
                                             const KeptTexels* kept, Write write, Blocks blocks) {
  const Plane &q = t.q, &uq = t.uq, &vq = t.vq;
  const int minY = std::max(t.minY, rows.first), maxY = std::min(t.maxY, rows.end - 1);
  const float texelsX = TexelsAcross(state), texelsY = TexelsDown(state);
  const std::vector<LitBox>* lit = kept ? nullptr : LitBoxesFor(t, sampler, colourOnly);

  for (int by = minY; by <= maxY; by += 2) {
    int first[2], last[2];
    if (kept) {
      for (int r = 0; r < 2; ++r) {
        const size_t i = static_cast<size_t>(by + r - kept->minY);
        const bool held = by + r <= maxY && i < kept->rows.size();
        first[r] = held ? kept->rows[i].first : 0;
        last[r] = held ? kept->rows[i].last : -1;
      }
    } else {
      PairSpans(t, by, maxY, first, last);
    }
    int rowFirst, rowLast;
    if (!PairBlocks(first, last, rowFirst, rowLast)) continue;
    // The blocks inside both rows.
    const int innerFirst = std::max(first[0], first[1]), innerLast = std::min(last[0], last[1]);
    double qRow[2], uqRow[2], vqRow[2];  // b y of each plane, the same products At forms
    for (int r = 0; r < 2; ++r) {
      const double y = by + r;
      qRow[r] = q.b * y;
      uqRow[r] = uq.b * y;
      vqRow[r] = vq.b * y;
    }
    const Doubles4 qRows = {qRow[0], qRow[0], qRow[1], qRow[1]}, uqRows = {uqRow[0], uqRow[0], uqRow[1], uqRow[1]},
                   vqRows = {vqRow[0], vqRow[0], vqRow[1], vqRow[1]};
    ForEachLitChunk(t, lit, texelsX, texelsY, by, rowFirst, rowLast, [&](int blockFirst, int blockLast) {
      for (std::uint32_t left = blocks(by, blockFirst, blockLast, first, last); left != 0; left &= left - 1) {
        const int bx = blockFirst + 2 * std::countr_zero(left);
        if (bx > blockLast) break;
        const Doubles4 x = Doubles4{0, 1, 0, 1} + static_cast<double>(bx);
        const Doubles4 w = 1.0 / (q.a * x + qRows + q.c);
        const Floats4 us = __builtin_convertvector((uq.a * x + uqRows + uq.c) * w, Floats4);
        const Floats4 vs = __builtin_convertvector((vq.a * x + vqRows + vq.c) * w, Floats4);
        const float u[4] = {us[0], us[1], us[2], us[3]}, v[4] = {vs[0], vs[1], vs[2], vs[3]};
        Texel texels[4] = {kWhite, kWhite, kWhite, kWhite};
        if (sampler) {
          const float dudx = (u[1] - u[0]) * texelsX, dvdx = (v[1] - v[0]) * texelsY;
          const float dudy = (u[2] - u[0]) * texelsX, dvdy = (v[2] - v[0]) * texelsY;
          const float rho2 = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
          SampleBlock(sampler->Choose(LevelOfDetail(rho2)), u, v, colourOnly, texels);
        }
        if (bx >= innerFirst && bx + 1 <= innerLast) {
          for (int k = 0; k < 4; ++k) write(bx + (k & 1), by + (k >> 1), texels[k]);
          continue;
        }
        for (int k = 0; k < 4; ++k) {
          const int px = bx + (k & 1), r = k >> 1;
          if (px < first[r] || px > last[r]) continue;
          write(px, by + r, texels[k]);
        }
      }
    });
  }
}

// Room for the texels of a fan triangle's pixels, row by row: those that may read a lit texel,
// from the first such pixel of each row to its last (the others read black).
KeptTexels KeptTexelsOf(const FanTriangle& t, const DrawState& state, const std::optional<Sampler>& sampler,
                        const std::shared_ptr<KeptTexelStore>& store) {
  const std::vector<LitBox>* lit = LitBoxesFor(t, sampler, true);
  const float texelsX = TexelsAcross(state), texelsY = TexelsDown(state);
  std::vector<KeptRow> rows;
  rows.reserve(static_cast<size_t>(std::max(0, t.maxY - t.minY + 1)));
  for (int y = t.minY; y <= t.maxY; y += 2) {
    int first[2], last[2];
    PairSpans(t, y, t.maxY, first, last);
    int rowFirst, rowLast, litFirst = 0, litLast = -1;
    if (!PairBlocks(first, last, rowFirst, rowLast) ||
        !LitRange(t, lit, texelsX, texelsY, y, rowFirst, rowLast, litFirst, litLast)) {
      litFirst = 0;
      litLast = -1;
    }
    for (int r = 0; r < 2 && y + r <= t.maxY; ++r) {
      // An empty row as 0 to -1: the edges' bounds of one may lie anywhere.
      const int from = std::max(first[r], litFirst), to = std::min(last[r], litLast);
      rows.push_back(to >= from ? KeptRow::Of(from, to, 0) : KeptRow::Of(0, -1, 0));
    }
  }
  return KeptTexels(store, t.minY, std::move(rows));
}

// Every block of a chunk is left to Rasterise's write.
constexpr auto kEveryBlock = [](int, int, int, const int (&)[2], const int (&)[2]) { return ~std::uint32_t{0}; };

// The texels that one fan triangle's pixels in these rows read, kept; under trilinear filtering
// the AVX2 lanes sample them in wide steps (SSE2's lack the shuffles and multiplies that pay).
template <VectorLanes lanes>
[[gnu::always_inline]] inline void KeepTexels(const FanTriangle& t, const DrawState& state,
                                              const std::optional<Sampler>& sampler, const Rows& rows,
                                              KeptTexels& kept) {
  // Where pixel 0 of each row of the pair being drawn would lie in the texels, found once a pair
  // (pairs start at even rows, as the kept rows do).
  int pair = -1;
  std::ptrdiff_t start[2] = {0, 0};
  std::uint8_t* const texels = kept.rgb.data();
  auto startPair = [&](int y) {
    if ((y & ~1) == pair) return;
    pair = y & ~1;
    for (size_t r = 0; r < 2; ++r) {
      const size_t i = static_cast<size_t>(pair - kept.minY) + r;
      if (i < kept.rows.size()) start[r] = std::ptrdiff_t{kept.rows[i].offset} - std::ptrdiff_t{kept.rows[i].first} * 3;
    }
  };
  auto write = [&](int x, int y, Texel texel) {
    startPair(y);
    std::uint8_t* rgb = texels + start[y & 1] + std::ptrdiff_t{x} * 3;
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint8_t>((texel >> kLaneShift[c]) & 0xFF);
  };
  if constexpr (lanes == VectorLanes::Avx2) {
    if (const WideLevels* wide = sampler ? sampler->Wide() : nullptr) {
      const Plane &q = t.q, &uq = t.uq, &vq = t.vq;
      Rasterise(t, state, sampler, rows, true, &kept, write,
                [&](int by, int blockFirst, int blockLast, const int(&first)[2], const int(&last)[2]) {
                  startPair(by);
                  const double y0 = by, y1 = by + 1;
                  const PairPlanes planes{{q.a, q.c, {q.b * y0, q.b * y1}},
                                          {uq.a, uq.c, {uq.b * y0, uq.b * y1}},
                                          {vq.a, vq.c, {vq.b * y0, vq.b * y1}}};
                  const PairTexels pairTexels{texels, {start[0], start[1]}, {first[0], first[1]}, {last[0], last[1]}};
                  return SampleKeptBlocksAvx2(*wide, planes, blockFirst, (blockLast - blockFirst) / 2 + 1, pairTexels);
                });
      return;
    }
  }
  Rasterise(t, state, sampler, rows, true, &kept, write, kEveryBlock);
}

[[gnu::flatten]] void KeepTexelsSse2(const FanTriangle& t, const DrawState& state, const std::optional<Sampler>& sampler,
                                     const Rows& rows, KeptTexels& kept) {
  KeepTexels<VectorLanes::Sse2>(t, state, sampler, rows, kept);
}

[[gnu::target("avx2"), gnu::flatten]] void KeepTexelsAvx2(const FanTriangle& t, const DrawState& state,
                                                         const std::optional<Sampler>& sampler, const Rows& rows,
                                                         KeptTexels& kept) {
  KeepTexels<VectorLanes::Avx2>(t, state, sampler, rows, kept);
}

}  // namespace

bool Keepable(const DrawState& state) { return state.texture && Additive(state); }

// On the heap, so that the sampler's reference to the state stays good when the triangle moves.
struct PreparedTriangle::Parts {
  explicit Parts(const DrawState& drawState) : state(drawState) {}
  DrawState state;
  std::optional<Modulation> modulation;  // of an unkept triangle: a kept one takes its colour at each draw
  std::optional<Sampler> sampler;
  std::vector<FanTriangle> fan;
  std::vector<KeptTexels> kept;  // one for each of the fan's triangles, when kept
};

PreparedTriangle::PreparedTriangle(const Image& frame, const ClipVertex (&triangle)[3], const DrawState& state,
                                   const std::shared_ptr<KeptTexelStore>& keep) {
  Polygon clipped{};
  const int n = Clip(triangle, clipped);
  if (n < 3) return;
  parts_ = std::make_unique<Parts>(state);
  if (state.texture) parts_->sampler.emplace(*state.texture, parts_->state);
  std::array<FrameVertex, kMaxClipped> projected{};
  for (int i = 0; i < n; ++i) projected[static_cast<size_t>(i)] = Project(clipped[static_cast<size_t>(i)], frame.width, frame.height);
  for (int i = 1; i + 1 < n; ++i) {
    const FrameVertex& a = projected[0];
    const FrameVertex& b = projected[static_cast<size_t>(i)];
    const FrameVertex& c = projected[static_cast<size_t>(i) + 1];
    const std::int64_t area = Area(a, b, c);
    if (area == 0) continue;
    const bool clockwise = area > 0;
    if ((clockwise && state.cull == d3d::D3DCULL_CW) || (!clockwise && state.cull == d3d::D3DCULL_CCW)) continue;
    parts_->fan.push_back(clockwise ? SetUp(frame, a, b, c) : SetUp(frame, a, c, b));
    if (keep && Keepable(state) && frame.width <= KeptRow::kMostColumns)
      parts_->kept.push_back(KeptTexelsOf(parts_->fan.back(), state, parts_->sampler, keep));
  }
  if (parts_->kept.empty()) parts_->modulation.emplace(state.colour);
}

PreparedTriangle::~PreparedTriangle() = default;
PreparedTriangle::PreparedTriangle(PreparedTriangle&&) noexcept = default;

void PreparedTriangle::Draw(Image& frame, const Rows& rows) const {
  if (!parts_) return;
  const DrawState& state = parts_->state;
  std::optional<Modulation> made;
  const Modulation& modulation = parts_->modulation ? *parts_->modulation : made.emplace(state.colour);
  const bool additive = Additive(state);
  for (const FanTriangle& t : parts_->fan) {
    if (t.minY >= rows.end || t.maxY < rows.first) continue;
    if (additive) {
      Rasterise(
          t, state, parts_->sampler, rows, true, nullptr,
          [&](int x, int y, Texel texel) {
            if ((texel & kColourLanes) != 0) AddOnto(frame.at(x, y), texel, modulation);
          },
          kEveryBlock);
    } else {
      Rasterise(
          t, state, parts_->sampler, rows, false, nullptr,
          [&](int x, int y, Texel texel) { Shade(frame.at(x, y), texel, modulation, state); }, kEveryBlock);
    }
  }
}

bool PreparedTriangle::Kept() const { return parts_ && !parts_->kept.empty(); }

void PreparedTriangle::RoomForKept() {
  if (!Kept()) return;
  for (KeptTexels& kept : parts_->kept) kept.Room();
}

void PreparedTriangle::SampleKept(const Rows& rows) {
  if (!Kept()) return;
  for (size_t i = 0; i < parts_->fan.size(); ++i) {
    const FanTriangle& t = parts_->fan[i];
    KeptTexels& kept = parts_->kept[i];
    if (t.minY >= rows.end || t.maxY < rows.first) continue;
    if (ChosenVectorLanes() == VectorLanes::Avx2) {
      KeepTexelsAvx2(t, parts_->state, parts_->sampler, rows, kept);
    } else {
      KeepTexelsSse2(t, parts_->state, parts_->sampler, rows, kept);
    }
    kept.Trim(rows.first, rows.end);
  }
}

void PreparedTriangle::CompactKept() {
  if (!Kept()) return;
  for (KeptTexels& kept : parts_->kept) kept.Compact();
  parts_->sampler.reset();  // every texel it will read is kept
}

std::span<const KeptTexels> PreparedTriangle::KeptParts() const {
  if (!Kept()) return {};
  return parts_->kept;
}

size_t PreparedTriangle::KeptBytes() const {
  size_t bytes = 0;
  if (parts_) {
    for (const KeptTexels& kept : parts_->kept) bytes += kept.Bytes();
  }
  return bytes;
}

}  // namespace veloria::soft
