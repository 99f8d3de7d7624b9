/*
 * Computes the vertex colour from ambient light and material, and checks a draw's vertex range
 * against its buffer.
 */
#include "platform/d3d_common/fixed_function.h"

#include <algorithm>

namespace veloria::d3d_common {

void VertexColour(bool lighting, d3d::D3DCOLOR ambient, const d3d::D3DMATERIAL8& material, float (&rgb)[3]) {
  if (!lighting) {
    std::fill(std::begin(rgb), std::end(rgb), 1.0f);
    return;
  }
  // The ambient colour's alpha byte is ignored.
  const float light[3] = {static_cast<float>((ambient >> 16) & 0xFF) / 255.0f,
                          static_cast<float>((ambient >> 8) & 0xFF) / 255.0f,
                          static_cast<float>(ambient & 0xFF) / 255.0f};
  const d3d::D3DCOLORVALUE& e = material.Emissive;
  const d3d::D3DCOLORVALUE& a = material.Ambient;
  rgb[0] = std::clamp(e.r + light[0] * a.r, 0.0f, 1.0f);
  rgb[1] = std::clamp(e.g + light[1] * a.g, 0.0f, 1.0f);
  rgb[2] = std::clamp(e.b + light[2] * a.b, 0.0f, 1.0f);
}

bool VerticesFit(std::uint32_t startVertex, std::uint32_t primitiveCount, std::uint32_t stride, std::size_t bytes) {
  if (stride < kPositionTextureBytes) return false;
  // Must come before the subtraction below, which would wrap for 0 vertices.
  if (primitiveCount == 0) return true;
  // Widened to 64 bits so that three times the count cannot wrap at 2^32. Two triangles from
  // vertex 0 at stride 20 end with vertex 5 and need 5 * 20 + 20 = 120 bytes.
  const std::uint64_t lastVertex = static_cast<std::uint64_t>(startVertex) + 3ull * primitiveCount - 1;
  return lastVertex * stride + kPositionTextureBytes <= bytes;
}

}  // namespace veloria::d3d_common
