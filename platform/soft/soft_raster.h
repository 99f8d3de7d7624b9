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

// Texel byte x vertex colour, made a byte as the frame holds it: a table for each frame channel
// (red, green, blue), filled once a draw. The colour is held to 0 to 1, as lighting leaves it.
class Modulation {
 public:
  explicit Modulation(const float (&colour)[3]);
  std::uint8_t Source(std::uint8_t texel, int channel) const { return table_[channel][texel]; }
  // Adds the modulated texels (red, green, blue bytes) onto as many frame pixels, saturating. The
  // texels may be read up to kTexelSlack bytes past their end, and the frame's room pixels from
  // pixels (room >= count, all in the row being drawn) read and written again unchanged, so that
  // the last pixels go through a whole step without copies of the frame.
  static constexpr int kTexelSlack = 48;
  void AddOnto(std::uint8_t* pixels, const std::uint8_t* texels, int count, int room) const;

 private:
  float colour_[3];
  std::uint8_t table_[3][256];
};

// The lanes that sample the texels of new kept triangles and add the kept texels: AVX2 where the
// processor has it, else SSE2; the pixels are the same either way.
enum class VectorLanes { Sse2, Avx2 };
VectorLanes WidestVectorLanes();
void SetVectorLanes(VectorLanes lanes);  // held to the widest there is

// Whether a draw adds a textured colour onto the frame (source x 1 + frame x 1): then what it adds
// at a pixel is the texel there times the colour, and the texels can be kept for later draws.
bool Keepable(const DrawState& state);

class KeptTexelStore;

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
  // may run side by side), then CompactKept once before the scratch is let go; AddKept adds the texels of a band's rows times a colour, the same pixels that Draw gives.
  bool Kept() const;
  void RoomForKept();
  void SampleKept(const Rows& rows);
  void CompactKept();
  void AddKept(Image& frame, const Rows& rows, const Modulation& modulation) const;
  size_t KeptBytes() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;  // none when nothing is left to draw
};

}  // namespace veloria::soft
