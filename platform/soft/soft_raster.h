// The reference rasteriser: homogeneous clipping, projection onto the frame, culling, perspective-
// correct texturing with mip-mapped filtering, and blending into an 8-bit frame. Pixel centres lie
// on integer frame coordinates, as in Direct3D 8. Plain float arithmetic in a fixed order and our
// own logarithm keep the pixels the same on every machine.
#pragma once

#include <cstdint>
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

// Draws one triangle into the frame (rows top to bottom, no alpha channel: frame alpha reads as 1).
void DrawTriangle(Image& frame, const ClipVertex (&triangle)[3], const DrawState& state);

}  // namespace veloria::soft
