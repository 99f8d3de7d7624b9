/*
 * Moves one light trail in memory and draws its points through Direct3D. Generate changes the
 * points and the motion state, and Render only reads the points, so the two meet solely in
 * points_, where index 0 is the head and the rest is history. Initialize has to come first because
 * it sizes that list and fills the vertex buffer. Once Release has emptied the list, Generate only
 * updates the colours and Render draws nothing.
 */
#include "scene/blend_particle.h"

#include <algorithm>
#include <cmath>

#include "scene/veloria_b2.h"

namespace veloria {
namespace {

using namespace d3d;

// The world transform's perspective terms: the first pass pulls the quad's (+h, +h) corner behind
// the eye and its (-h, -h) corner towards the centre of the frame, the second pass the other way.
constexpr float kStreak = 15.0f;
constexpr std::uint32_t kQuadVertices = 6;
constexpr std::uint32_t kQuadStride = sizeof(QuadVertex);

// Two triangles with the same winding share the diagonal from (+h, -h) to (-h, +h), so culling
// treats both alike. Size 1 gives h = 0.5.
std::vector<QuadVertex> BuildQuad(float size) {
  const float h = size * 0.5f;
  std::vector<QuadVertex> quad(kQuadVertices);
  quad[0] = {-h, -h, 0, 0, 0};
  quad[1] = {+h, -h, 0, 1, 0};
  quad[2] = {-h, +h, 0, 0, 1};
  quad[3] = quad[1];
  quad[4] = {+h, +h, 0, 1, 1};
  quad[5] = quad[2];
  return quad;
}

}  // namespace

// A draw of 0 gives 1, and 0.75 gives -0.5.
float BlendParticle::RandomCoordinate() { return static_cast<float>(1.0 - 2.0 * random_.Next()); }

HRESULT BlendParticle::Initialize(std::shared_ptr<Device> device) {
  device_ = std::move(device);
  // A trail has at least its head; a history needs two points or more.
  points_.assign(static_cast<size_t>(std::max(confSegments, 1)), TrailPoint{});
  quad_ = BuildQuad(confSize);
  const std::uint32_t bytes = kQuadVertices * kQuadStride;
  // The points are already in place here, so Generate can go on moving a trail that has no device.
  if (!device_) return D3DERR_INVALIDCALL;
  if (HRESULT hr = device_->CreateVertexBuffer(bytes, 0, kQuadFvf, D3DPOOL_DEFAULT, quadBuffer_); Failed(hr)) return hr;
  if (HRESULT hr = quadBuffer_->Fill(0, bytes, 0, quad_.data()); Failed(hr)) return hr;

  // The order of these eight draws decides which number of a seeded sequence becomes which
  // coordinate.
  motion_.startX = RandomCoordinate();
  motion_.startY = RandomCoordinate();
  for (float& x : motion_.ctrlX) x = RandomCoordinate();
  for (float& y : motion_.ctrlY) y = RandomCoordinate();
  motion_.progress = 0;
  motion_.ringSlot = 0;
  points_[0].x = motion_.startX;
  points_[0].y = motion_.startY;
  // This step copies the start point into the history before the head leaves it.
  Generate();
  return D3D_OK;
}

// Linear and cosine run from the start to ctrlY[1]; cubic and Hermite also take the control values
// on either side. The default case reads points_[0], so the list must not be empty, which Generate
// checks before calling.
float BlendParticle::HeadY() const {
  const TrailMotion& m = motion_;
  switch (confInterpolation) {
    case 0: return Veloria_B2::LinearInterpolate(m.startY, m.ctrlY[1], m.progress);
    case 1: return Veloria_B2::CosineInterpolate(m.startY, m.ctrlY[1], m.progress);
    case 2: return Veloria_B2::CubicInterpolate(m.startY, m.ctrlY[0], m.ctrlY[1], m.ctrlY[2], m.progress);
    case 3: return Veloria_B2::HermiteInterpolate(m.startY, m.ctrlY[0], m.ctrlY[1], m.ctrlY[2], m.progress, 0.0f, 0.0f);
    default: return points_[0].y;
  }
}

void BlendParticle::Generate() {
  // The time of day is read afresh for every term.
  auto now = [this] { return static_cast<double>(static_cast<float>(clock_.SecondsSinceMidnight())); };
  // The absolute values keep each channel within 0 to 1. Red, for one, repeats about every 12.6
  // seconds (4 pi).
  confRed = static_cast<float>(std::fabs(std::sin(now() / 4)));
  confGreen = static_cast<float>(std::fabs(std::cos(now() * 3) * std::cos(now() / 3)));
  confBlue = static_cast<float>(std::fabs(std::sin(now() * 4) * std::cos(now() / 2)));
  if (points_.empty()) return;  // not initialised, or released

  TrailMotion& m = motion_;
  const std::int32_t lastIndex = static_cast<std::int32_t>(points_.size()) - 1;
  // With 15 points lastIndex is 14, so the slot runs from 0 to 13 and the copies land in points 1
  // to 14 before wrapping. With a single point the slot returns to 0 and nothing is copied.
  if (m.ringSlot >= lastIndex) m.ringSlot = 0;
  // The copy comes before the move and the recolouring, so the history gets the head's previous
  // position and colour.
  if (lastIndex > 0) points_[static_cast<size_t>(m.ringSlot) + 1] = points_[0];
  TrailPoint& head = points_[0];
  m.progress = m.progress + confSpeed;
  // x is linear in every mode; confInterpolation shapes only y.
  head.x = static_cast<float>(m.startX + (static_cast<double>(m.ctrlX[1]) - m.startX) * m.progress);
  head.y = HeadY();
  m.ringSlot = m.ringSlot + 1;

  // At the end of a segment the head snaps to the target, which becomes the next start, so the
  // path has no gap and any progress beyond 1 is dropped. The control values move down one place
  // and a new random one enters at [2]. From the second segment on, ctrlY[0] therefore equals
  // startY.
  if (m.progress >= 1.0f) {
    m.startX = m.ctrlX[1];
    m.startY = m.ctrlY[1];
    head.x = m.startX;
    head.y = m.startY;
    m.ctrlX[0] = m.ctrlX[1];
    m.ctrlX[1] = m.ctrlX[2];
    m.ctrlX[2] = RandomCoordinate();
    m.ctrlY[0] = m.ctrlY[1];
    m.ctrlY[1] = m.ctrlY[2];
    m.ctrlY[2] = RandomCoordinate();
    m.ringSlot = 0;
    m.progress = 0;
  }

  head.material.Emissive.r = confRed;
  head.material.Emissive.g = confGreen;
  head.material.Emissive.b = confBlue;

  // With 15 segments a channel loses about 0.067 a step, so one at 1.0 is dark after about 15
  // steps. The loop starts at 1 to spare the head, but the copy made in this step is faded
  // already.
  const double fade = 1.0 / confSegments;
  auto faded = [fade](float channel) { return std::max(static_cast<float>(channel - fade), 0.0f); };
  for (size_t i = 1; i < points_.size(); ++i) {
    D3DCOLORVALUE& c = points_[i].material.Emissive;
    c.r = faded(c.r);
    c.g = faded(c.g);
    c.b = faded(c.b);
  }
}

HRESULT BlendParticle::Render() {
  const std::uint32_t triangles = static_cast<std::uint32_t>(quad_.size()) / 3;
  for (const TrailPoint& point : points_) {
    if (!device_) return D3DERR_INVALIDCALL;
    if (HRESULT hr = device_->SetMaterial(point.material); Failed(hr)) return hr;
    if (HRESULT hr = device_->SetVertexShader(kQuadFvf); Failed(hr)) return hr;
    if (HRESULT hr = device_->SetStreamSource(0, quadBuffer_.get(), kQuadStride); Failed(hr)) return hr;
    // The world matrix is read for each point and put back after its two passes, so the next point
    // starts from the caller's transform again.
    if (HRESULT hr = device_->GetTransform(D3DTS_WORLD, savedWorld_); Failed(hr)) return hr;
    pointWorld_ = savedWorld_;
    for (const float k : {-kStreak, +kStreak}) {
      // Since z is 0, these terms make the world transform's w equal k * (x + y) + 1. With h = 0.5
      // and k = -15 that is -14 at (+h, +h), 16 at (-h, -h) and 1 at the other two corners; the
      // second pass mirrors it.
      pointWorld_._14 = k;
      pointWorld_._24 = k;
      pointWorld_._41 = point.x;
      pointWorld_._42 = point.y;
      pointWorld_._44 = 1;
      if (HRESULT hr = device_->SetTransform(D3DTS_WORLD, pointWorld_); Failed(hr)) return hr;
      if (HRESULT hr = device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles); Failed(hr)) return hr;
    }
    if (HRESULT hr = device_->SetTransform(D3DTS_WORLD, savedWorld_); Failed(hr)) return hr;
  }
  return D3D_OK;
}

void BlendParticle::Release() {
  device_.reset();
  quadBuffer_.reset();
  quad_.clear();
  points_.clear();
}

}  // namespace veloria
