// The reference rasteriser: homogeneous clipping, projection onto the frame, culling, perspective-
// correct texturing with mip-mapped filtering, and blending into an 8-bit frame. Pixel centres lie
// on integer frame coordinates, as in Direct3D 8. Plain float arithmetic in a fixed order and our
// own logarithm keep the pixels the same on every machine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/image.h"
#include "platform/d3d8.h"
#include "platform/d3d_common/texture_level.h"

namespace veloria::soft {

using d3d_common::TextureLevel;

struct ClipVertex {
  float x, y, z, w;  // clip space
  float u, v;
};

enum class MipMode { None, Point, Linear };

struct DrawState {
  const std::vector<TextureLevel>* texture = nullptr;  // null: texel reads as opaque white
  bool magLinear = false, minLinear = false;
  MipMode mip = MipMode::None;
  float colour[3] = {1, 1, 1};  // the vertex colour, flat over the triangle
  bool blend = false;
  d3d::D3DBLEND sourceBlend = d3d::D3DBLEND_ONE, destinationBlend = d3d::D3DBLEND_ZERO;
  d3d::D3DCULL cull = d3d::D3DCULL_CCW;
};

// The frame's rows from first up to end (both even, so that no 2 x 2 block is split): every pixel
// comes out the same whichever band of rows draws it.
struct Rows {
  int first = 0, end = 1 << 30;
};

// A triangle clipped, projected, culled and set up once, then drawn into the frame band by band
// (rows top to bottom, no alpha channel: frame alpha reads as 1). The state's texture must outlive it.
class PreparedTriangle {
 public:
  PreparedTriangle(const Image& frame, const ClipVertex (&triangle)[3], const DrawState& state);
  ~PreparedTriangle();
  PreparedTriangle(PreparedTriangle&&) noexcept;
  void Draw(Image& frame, const Rows& rows) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;  // none when nothing is left to draw
};

// Draws one triangle into the whole frame.
void DrawTriangle(Image& frame, const ClipVertex (&triangle)[3], const DrawState& state);

}  // namespace veloria::soft
