// The reference rasteriser: homogeneous clipping, projection onto the frame, culling, perspective-
// correct texturing with mip-mapped filtering, and blending into an 8-bit frame. Pixel centres lie
// on integer frame coordinates, as in Direct3D 8. Plain float arithmetic in a fixed order and our
// own logarithm keep the pixels the same on every machine.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/image.h"
#include "platform/d3d8.h"
#include "platform/d3d_common/texture_level.h"
#include "platform/soft/modulation.h"
#include "platform/soft/vector_lanes.h"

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

// Whether a draw adds a textured colour onto the frame (source x 1 + frame x 1): then what it adds
// at a pixel is the texel there times the colour, and the texels can be kept for later draws.
bool Keepable(const DrawState& state);

class KeptTexelStore;
struct KeptTexels;

// A triangle clipped, projected, culled and set up once, then drawn into the frame band by band
// (rows top to bottom, no alpha channel: frame alpha reads as 1). The state's texture must outlive it.
class PreparedTriangle {
 public:
  // keep (for a Keepable state): the texels that the pixels read are kept there, so that the same
  // triangle drawn again, in any colour, adds them without sampling.
  PreparedTriangle(const Image& frame, const ClipVertex (&triangle)[3], const DrawState& state,
                   const std::shared_ptr<KeptTexelStore>& keep = nullptr);
  ~PreparedTriangle();
  PreparedTriangle(PreparedTriangle&&) noexcept;
  // Not kept: draws in the state's colour.
  void Draw(Image& frame, const Rows& rows) const;

  // Kept: RoomForKept once (in the store's scratch), SampleKept once for each band of rows (bands
  // may run side by side), then CompactKept once before the scratch is let go; the blocks of
  // KeptParts then add the texels of a band's rows times a colour, the same pixels that Draw gives.
  bool Kept() const;
  void RoomForKept();
  void SampleKept(const Rows& rows);
  void CompactKept();
  // The kept texels of each of its fan's triangles (none if not kept).
  std::span<const KeptTexels> KeptParts() const;
  size_t KeptBytes() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;  // none when nothing is left to draw
};

}  // namespace veloria::soft
