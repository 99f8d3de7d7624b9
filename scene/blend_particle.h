// BlendParticle: one light trail of the scene. Its head wanders from one random point of the frame
// to the next, leaving a fading history behind; every point is drawn as the glow sprite on a quad
// that a projective world transform pulls into a streak from near the centre of the frame, through
// the point, out to the frame's edge. Positions are clip-space coordinates (-1 to 1, y upwards).
//
// Use: set the conf members, Initialize once with the device, then Generate (one motion step) and
// Render (draw every point) in any interleaving, and Release at the end. Render expects the frame to
// have begun, the glow texture bound to stage 0 and additive blending with clockwise culling set.
//
// A failing device call ends the running operation at once; its result is returned to the caller,
// who ignores it and goes on. Generate makes no device calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/random.h"
#include "platform/clock.h"
#include "platform/d3d8.h"

namespace veloria {

struct TrailPoint {
  float x, y;
  d3d::D3DMATERIAL8 material;  // only Emissive r, g, b are set: the point's colour
};

struct QuadVertex {
  float x, y, z, tu, tv;
};
static_assert(sizeof(QuadVertex) == 20);

inline constexpr std::uint32_t kQuadFvf = d3d::D3DFVF_XYZ | d3d::D3DFVF_TEX1;  // 0x102

// Where a trail is in its motion: the current segment and the history counter.
struct TrailMotion {
  float startX = 0, startY = 0;          // where the current segment starts
  float ctrlX[3] = {}, ctrlY[3] = {};    // [1] the target, [2] the one after, ctrlY[0] the extra control value
  float progress = 0;                    // 0 at the segment's start, 1 or more at its end
  std::int32_t ringSlot = 0;             // the next copy of the head goes to points[ringSlot + 1]
};

class BlendParticle {
 public:
  // The random source draws the targets; the clock gives the time of day that the colours follow.
  BlendParticle(RandomSource& random, Clock& clock) : random_(random), clock_(clock) {}

  std::int32_t confInterpolation = 1;  // 0 linear, 1 cosine, 2 cubic, 3 Hermite; others keep y
  std::int32_t confSegments = 15;      // trail points: the head and confSegments - 1 history points
  float confSpeed = 0.05f;             // progress added in each step
  float confSize = 1.0f;               // edge of the sprite quad, in clip units
  float confRed = 1.0f, confGreen = 1.0f, confBlue = 1.0f;  // the head's colour, from the clock

  // Keeps the device, builds the quad and its vertex buffer, draws the random start and makes one
  // step. Without a working device it stops at the vertex buffer, leaving the head at (0, 0).
  d3d::HRESULT Initialize(std::shared_ptr<d3d::Device> device);
  // One motion step: clock colour, head copied into the history, head moved, segment change, fade.
  void Generate();
  // Draws every point, the head first, in two passes each.
  d3d::HRESULT Render();
  // Drops the device and the vertex buffer and frees the points.
  void Release();

  const std::vector<TrailPoint>& Points() const { return points_; }
  const TrailMotion& Motion() const { return motion_; }

 private:
  float RandomCoordinate();  // 1 - 2r: within (-1, 1]
  float HeadY() const;

  RandomSource& random_;
  Clock& clock_;
  std::shared_ptr<d3d::Device> device_;
  std::shared_ptr<d3d::VertexBuffer> quadBuffer_;
  std::vector<TrailPoint> points_;
  std::vector<QuadVertex> quad_;
  TrailMotion motion_;
  d3d::D3DMATRIX savedWorld_{}, pointWorld_{};
};

}  // namespace veloria
