// The parts of Direct3D 8's fixed-function pipeline that every device computes the same way.
#pragma once

#include <cstdint>

#include "platform/d3d8.h"

namespace veloria::d3d_common {

// The colour of a vertex without a colour of its own. With lighting on and no lights: the
// material's emissive colour plus the ambient light times the material's ambient colour, each
// channel within 0 to 1. With lighting off: white. (Stage 0 takes its alpha from the texture.)
void VertexColour(bool lighting, d3d::D3DCOLOR ambient, const d3d::D3DMATERIAL8& material, float (&rgb)[3]);

// The one vertex format the devices draw: position and one pair of texture coordinates.
inline constexpr std::uint32_t kPositionTexture = d3d::D3DFVF_XYZ | d3d::D3DFVF_TEX1;
inline constexpr std::uint32_t kPositionTextureBytes = 20;

// Whether DrawPrimitive's vertices lie inside a buffer of that many bytes.
bool VerticesFit(std::uint32_t startVertex, std::uint32_t primitiveCount, std::uint32_t stride, std::size_t bytes);

}  // namespace veloria::d3d_common
