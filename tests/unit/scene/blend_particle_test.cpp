/*
 * Checks a moving trail of points by stepping it with scripted random numbers, a settable clock
 * and a device that records its calls. Initialize uploads one quad, draws eight random numbers and
 * makes the first step; Generate copies the head into a history ring, fades the history and moves
 * the head toward its target; Render issues the same nine calls for each point. The conf fields
 * are set before Initialize, because its first step already uses them. Expected values repeat the
 * arithmetic in the same order and precision where they are compared exactly.
 */
#include "scene/blend_particle.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "scene/veloria_b2.h"
#include "tests/fakes/scene_fakes.h"

namespace veloria {
namespace {

using testing::RecordingDevice;
using testing::ScriptedRandom;

// Gathers the named fields row by row, so that two whole matrices can be compared with one ==.
std::array<float, 16> Elements(const d3d::D3DMATRIX& m) {
  return {m._11, m._12, m._13, m._14, m._21, m._22, m._23, m._24,
          m._31, m._32, m._33, m._34, m._41, m._42, m._43, m._44};
}

// Times of day whose clock colours are easy to name.
constexpr double kRedOne = 6.2831855f;  // 2 pi: |sin(T / 4)| rounds to 1

// The time is narrowed to float before the division in double; the colour is compared exactly, so
// the expected value must round at the same places.
float ClockRed(double t) { return static_cast<float>(std::fabs(std::sin(static_cast<float>(t) / 4.0))); }
float ClockGreen(double t) {
  const double s = static_cast<float>(t);
  return static_cast<float>(std::fabs(std::cos(s * 3) * std::cos(s / 3)));
}
float ClockBlue(double t) {
  const double s = static_cast<float>(t);
  return static_cast<float>(std::fabs(std::sin(s * 4) * std::cos(s / 2)));
}
// Maps a random number from 0 up to 1 onto 1 down to -1: 0 gives 1, 0.5 gives 0 and 0.9 gives
// -0.8.
float Coordinate(double r) { return static_cast<float>(1.0 - 2.0 * r); }

class BlendParticleTest : public ::testing::Test {
 protected:
  // The script has to be in place before Initialize, which draws from it at once. Settings such as
  // confSpeed must be changed before this call to affect the first step.
  void Start(std::deque<double> randoms) {
    random_.values = std::move(randoms);
    ASSERT_FALSE(d3d::Failed(trail_.Initialize(device_)));
  }

  ScriptedRandom random_;
  NullClock clock_;
  std::shared_ptr<RecordingDevice> device_ = std::make_shared<RecordingDevice>();
  // Declared after random_ and clock_, which its constructor takes, and so destroyed before them.
  BlendParticle trail_{random_, clock_};
};

TEST_F(BlendParticleTest, StartsWithTheDefaults) {
  EXPECT_EQ(trail_.confInterpolation, 1);
  EXPECT_EQ(trail_.confSegments, 15);
  // The float nearest to 0.05, widened to double, which pins the stored value exactly.
  EXPECT_EQ(static_cast<double>(trail_.confSpeed), 0.05000000074505806);
  EXPECT_EQ(trail_.confSize, 1.0f);
  EXPECT_EQ(trail_.confRed, 1.0f);
  EXPECT_EQ(trail_.confGreen, 1.0f);
  EXPECT_EQ(trail_.confBlue, 1.0f);
}

TEST_F(BlendParticleTest, InitializeUploadsTheQuadOnceAndMakesOneStep) {
  clock_.secondsSinceMidnight = 43210.75;
  trail_.confSpeed = 0.02f;
  Start({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8});

  ASSERT_EQ(device_->Count("CreateVertexBuffer"), 1);
  // Six vertices of five floats: 6 * 5 * 4 = 120 bytes.
  EXPECT_EQ(device_->calls[0].a, 120u);
  EXPECT_EQ(device_->calls[0].b, 0u);
  EXPECT_EQ(device_->calls[0].c, 0x102u);
  ASSERT_EQ(device_->filled.size(), 120u);
  QuadVertex quad[6];
  std::memcpy(quad, device_->filled.data(), sizeof quad);
  // Two triangles that share a diagonal form a unit square around the origin, so a translation
  // alone puts its centre on a point.
  const float expected[6][5] = {{-0.5f, -0.5f, 0, 0, 0}, {0.5f, -0.5f, 0, 1, 0}, {-0.5f, 0.5f, 0, 0, 1},
                                {0.5f, -0.5f, 0, 1, 0},  {0.5f, 0.5f, 0, 1, 1},   {-0.5f, 0.5f, 0, 0, 1}};
  for (int i = 0; i < 6; ++i) {
    const float got[5] = {quad[i].x, quad[i].y, quad[i].z, quad[i].tu, quad[i].tv};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(got[k], expected[i][k]) << "vertex " << i << " field " << k;
  }

  const TrailMotion& m = trail_.Motion();
  // Fixes the order of the draws: start x, start y, the three x targets, then the three y targets.
  // Another order would change every scripted path in these tests.
  EXPECT_EQ(m.startX, Coordinate(0.1));
  EXPECT_EQ(m.startY, Coordinate(0.2));
  EXPECT_EQ(m.ctrlX[0], Coordinate(0.3));
  EXPECT_EQ(m.ctrlX[1], Coordinate(0.4));
  EXPECT_EQ(m.ctrlX[2], Coordinate(0.5));
  EXPECT_EQ(m.ctrlY[0], Coordinate(0.6));
  EXPECT_EQ(m.ctrlY[1], Coordinate(0.7));
  EXPECT_EQ(m.ctrlY[2], Coordinate(0.8));
  EXPECT_EQ(m.progress, 0.02f);
  EXPECT_EQ(m.ringSlot, 1);

  const TrailPoint& head = trail_.Points()[0];
  // x runs in a straight line toward ctrlX[1], while y follows the selected curve toward ctrlY[1].
  // Here x goes from 0.8 toward 0.2, and a progress of 0.02 gives about 0.788.
  EXPECT_EQ(head.x, static_cast<float>(m.startX + (static_cast<double>(m.ctrlX[1]) - m.startX) * 0.02f));
  EXPECT_FLOAT_EQ(head.y, Veloria_B2::CosineInterpolate(m.startY, m.ctrlY[1], m.progress));
  EXPECT_EQ(head.material.Emissive.r, ClockRed(clock_.secondsSinceMidnight));
  EXPECT_EQ(head.material.Emissive.g, ClockGreen(clock_.secondsSinceMidnight));
  EXPECT_EQ(head.material.Emissive.b, ClockBlue(clock_.secondsSinceMidnight));
  // One term for red and two each for green and blue make five reads.
  EXPECT_EQ(clock_.timeReads, 5);  // the time is read afresh for every term

  const TrailPoint& first = trail_.Points()[1];
  // A step copies the head before moving it, so the first history slot holds the start position,
  // still without a colour.
  EXPECT_EQ(first.x, m.startX);
  EXPECT_EQ(first.y, m.startY);
  EXPECT_EQ(first.material.Emissive.r, 0.0f);
  EXPECT_EQ(first.material.Emissive.g, 0.0f);
  EXPECT_EQ(first.material.Emissive.b, 0.0f);
}

TEST_F(BlendParticleTest, TheStepThatReachesTheEndLandsExactlyOnTheTarget) {
  // A quarter is exact in binary, so four steps add up to exactly 1: one in Initialize and three
  // below.
  trail_.confSpeed = 0.25f;
  Start({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, /* new targets */ 0.9, 0.05});
  const TrailMotion before = trail_.Motion();
  trail_.Generate();
  trail_.Generate();
  ASSERT_EQ(trail_.Motion().progress, 0.75f);
  trail_.Generate();  // progress reaches 1

  const TrailMotion& m = trail_.Motion();
  EXPECT_EQ(trail_.Points()[0].x, before.ctrlX[1]);
  EXPECT_EQ(trail_.Points()[0].y, before.ctrlY[1]);
  EXPECT_EQ(m.startX, before.ctrlX[1]);
  EXPECT_EQ(m.startY, before.ctrlY[1]);
  // The targets move down one place and only the last is drawn anew, x before y: 0.9 gives -0.8
  // and 0.05 gives 0.9.
  EXPECT_EQ(m.ctrlX[0], before.ctrlX[1]);
  EXPECT_EQ(m.ctrlX[1], before.ctrlX[2]);
  EXPECT_EQ(m.ctrlX[2], Coordinate(0.9));
  EXPECT_EQ(m.ctrlY[0], before.ctrlY[1]);
  EXPECT_EQ(m.ctrlY[1], before.ctrlY[2]);
  EXPECT_EQ(m.ctrlY[2], Coordinate(0.05));
  EXPECT_EQ(m.progress, 0.0f);
  EXPECT_EQ(m.ringSlot, 0);

  // A copy, because the next step overwrites the head.
  const TrailPoint landed = trail_.Points()[0];
  trail_.Generate();
  EXPECT_EQ(trail_.Points()[1].x, landed.x);  // the next copy goes to the first history slot
  EXPECT_EQ(trail_.Points()[1].y, landed.y);
}

// Which slot each step writes: the head's x, unique per step, marks the copy.
TEST_F(BlendParticleTest, TheHistoryRingRunsFromOneToFourteenAndStartsAgainAtOne) {
  trail_.confSpeed = 0.001f;  // no segment change in this test
  // Start x is 0 and its target is 1, so the head's x grows with every step and no two copies look
  // alike.
  Start({0.5, 0.5, 0.5, 0.0, 0.5, 0.5, 0.5, 0.5});
  std::vector<int> slots;
  for (int step = 0; step < 30; ++step) {
    // Read before the step, since the step stores the old head.
    const float head = trail_.Points()[0].x;
    trail_.Generate();
    for (int i = 1; i < 15; ++i) {
      if (trail_.Points()[static_cast<size_t>(i)].x == head) slots.push_back(i);
    }
  }
  std::vector<int> expected;
  expected.reserve(30);
  // Step 0 writes slot 2, step 12 writes 13 % 14 + 1 = 14, and step 13 writes 14 % 14 + 1 = 1.
  for (int step = 0; step < 30; ++step) expected.push_back((step + 1) % 14 + 1);  // slot 1 went to Initialize
  EXPECT_EQ(slots, expected);
}

// Segments of 19 steps leave slot 14 alone long enough to watch a copy fade to the end.
TEST_F(BlendParticleTest, AHistoryChannelOfOneFadesToZeroInSixteenStepsAndNeverBelow) {
  clock_.secondsSinceMidnight = kRedOne;
  ASSERT_EQ(ClockRed(kRedOne), 1.0f);
  // 1 / 0.055 is about 18.2, so the segment ends on step 19 and the ring starts again. Slot 14 is
  // written on the 14th step of each segment, 19 steps apart, which leaves room for the 16 steps
  // watched.
  trail_.confSpeed = 0.055f;
  Start({});
  while (trail_.Motion().ringSlot != 14) trail_.Generate();  // the copy into slot 14, faded once
  // Each step takes off 1/15 and the copying step already fades once, so red[n] has been faded n +
  // 1 times. After 15 fades float rounding may leave a tiny rest, which the 16th must clear to
  // exactly 0.
  std::vector<float> red = {trail_.Points()[14].material.Emissive.r};
  for (int step = 0; step < 16; ++step) {
    trail_.Generate();
    red.push_back(trail_.Points()[14].material.Emissive.r);
  }
  EXPECT_NEAR(red[0], 14.0f / 15, 1e-6);
  EXPECT_GT(red[13], 0.0f);     // 14 steps
  EXPECT_LT(red[14], 1e-7f);    // 15 steps
  EXPECT_GE(red[14], 0.0f);
  EXPECT_EQ(red[15], 0.0f);     // 16 steps
  EXPECT_EQ(red[16], 0.0f);
  for (const TrailPoint& p : trail_.Points()) {
    EXPECT_GE(p.material.Emissive.r, 0.0f);
    EXPECT_GE(p.material.Emissive.g, 0.0f);
    EXPECT_GE(p.material.Emissive.b, 0.0f);
  }
  EXPECT_EQ(trail_.Points()[0].material.Emissive.r, 1.0f);  // the head is not faded
}

TEST_F(BlendParticleTest, EachCurveMovesTheHeadAndAnUnknownOneKeepsItsY) {
  struct Case {
    int interpolation;
    bool keepsY;
  };
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, false}, Case{7, true}, Case{-1, true}}) {
    ScriptedRandom random;
    // x runs from -0.8 toward 0.8, so it must grow; y runs from -0.6 toward 0.9, so a working
    // curve must leave the start. Six steps of 0.1, counting the one in Initialize, stay short of
    // the target, so no new numbers are drawn.
    random.values = {0.9, 0.8, 0.3, 0.1, 0.5, 0.6, 0.05, 0.4};
    BlendParticle trail(random, clock_);
    trail.confInterpolation = c.interpolation;
    trail.confSpeed = 0.1f;
    ASSERT_FALSE(d3d::Failed(trail.Initialize(device_)));
    const float startY = trail.Motion().startY;
    float lastX = trail.Points()[0].x;
    for (int step = 0; step < 5; ++step) {
      trail.Generate();
      EXPECT_GT(trail.Points()[0].x, lastX) << "interpolation " << c.interpolation;
      lastX = trail.Points()[0].x;
    }
    EXPECT_EQ(trail.Points()[0].y == startY, c.keepsY) << "interpolation " << c.interpolation;
  }
}

TEST_F(BlendParticleTest, RenderDrawsEveryPointInTwoPassesAndRestoresTheWorld) {
  Start({});
  // Drops the buffer creation, so that index 0 is the first call of Render.
  device_->calls.clear();
  ASSERT_FALSE(d3d::Failed(trail_.Render()));
  ASSERT_EQ(device_->calls.size(), 15u * 9);
  for (int i = 0; i < 15; ++i) {
    const testing::DeviceCall* call = &device_->calls[static_cast<size_t>(i) * 9];
    const TrailPoint& point = trail_.Points()[static_cast<size_t>(i)];
    EXPECT_EQ(call[0].name, "SetMaterial");
    EXPECT_EQ(call[0].material.Emissive.r, point.material.Emissive.r);
    EXPECT_EQ(call[1].name, "SetVertexShader");
    EXPECT_EQ(call[1].a, 0x102u);
    EXPECT_EQ(call[2].name, "SetStreamSource");
    EXPECT_EQ(call[2].a, 0u);
    EXPECT_EQ(call[2].b, 1u);
    EXPECT_EQ(call[2].c, 20u);
    EXPECT_EQ(call[3].name, "GetTransform");
    EXPECT_EQ(call[3].a, static_cast<std::uint32_t>(d3d::D3DTS_WORLD));
    for (int pass = 0; pass < 2; ++pass) {
      // Pass 0 is calls 4 and 5, pass 1 is calls 6 and 7; call 8 puts the world matrix back.
      const testing::DeviceCall& set = call[4 + 2 * pass];
      const testing::DeviceCall& draw = call[5 + 2 * pass];
      // Direct3D multiplies row vectors, so these two elements make w depend on the corner: w = k
      // * (x + y) + 1. With k = -15 the corner (-0.5, -0.5) gets 16 and the opposite one -14; the
      // second pass swaps them.
      const float k = pass == 0 ? -15.0f : 15.0f;
      EXPECT_EQ(set.name, "SetTransform");
      EXPECT_EQ(set.matrix._14, k);
      EXPECT_EQ(set.matrix._24, k);
      EXPECT_EQ(set.matrix._41, point.x);
      EXPECT_EQ(set.matrix._42, point.y);
      EXPECT_EQ(set.matrix._44, 1.0f);
      EXPECT_EQ(set.matrix._11, 1.0f);
      EXPECT_EQ(set.matrix._34, 0.0f);
      EXPECT_EQ(draw.name, "DrawPrimitive");
      EXPECT_EQ(draw.a, static_cast<std::uint32_t>(d3d::D3DPT_TRIANGLELIST));
      EXPECT_EQ(draw.b, 0u);
      EXPECT_EQ(draw.c, 2u);
    }
    EXPECT_EQ(call[8].name, "SetTransform");
    // Render writes back what GetTransform gave it, here the identity.
    EXPECT_EQ(Elements(call[8].matrix), Elements(d3d::kIdentity));
  }
}

// A failing device call ends the operation at once.
TEST_F(BlendParticleTest, AFailingDeviceCallEndsTheOperation) {
  struct Case {
    std::string failOn;
    int count;
    size_t callsMade;  // by Initialize and, when it succeeded, Render
    int randomsDrawn;
  };
  // The failing call is recorded too. The third GetTransform comes after the buffer creation, two
  // full points of nine calls and three calls of the third point: 1 + 18 + 4 = 23. The second
  // DrawPrimitive is the eighth call of the first point. No random number is drawn when the buffer
  // cannot be created.
  for (const Case& c : {Case{"CreateVertexBuffer", 1, 1, 0}, Case{"SetMaterial", 1, 1 + 1, 8},
                       Case{"GetTransform", 3, 1 + 2 * 9 + 4, 8}, Case{"DrawPrimitive", 2, 1 + 8, 8}}) {
    ScriptedRandom random;
    auto device = std::make_shared<RecordingDevice>();
    device->failOn = c.failOn;
    device->failOnCount = c.count;
    BlendParticle trail(random, clock_);
    d3d::HRESULT result = trail.Initialize(device);
    if (!d3d::Failed(result)) result = trail.Render();
    EXPECT_TRUE(d3d::Failed(result)) << c.failOn;
    EXPECT_EQ(device->calls.size(), c.callsMade) << c.failOn;
    EXPECT_EQ(device->calls.back().name, c.failOn);
    EXPECT_EQ(random.drawn, c.randomsDrawn) << c.failOn;
  }
}

TEST_F(BlendParticleTest, WithoutADeviceNothingIsDrawnAndTheHeadStaysAtTheOrigin) {
  random_.values = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
  // Fails before any random number is drawn, yet the 15 points already exist and stay at the
  // origin.
  EXPECT_TRUE(d3d::Failed(trail_.Initialize(nullptr)));
  EXPECT_EQ(random_.drawn, 0);
  EXPECT_EQ(trail_.Motion().progress, 0.0f);
  ASSERT_EQ(trail_.Points().size(), 15u);
  EXPECT_EQ(trail_.Points()[0].x, 0.0f);
  EXPECT_EQ(trail_.Points()[0].y, 0.0f);
  EXPECT_TRUE(d3d::Failed(trail_.Render()));
}

TEST_F(BlendParticleTest, ReleaseDropsTheDeviceAndThePoints) {
  Start({});
  // The test's own reference keeps the device alive after Release, so the count can be compared
  // and the calls can still be read.
  const long before = device_.use_count();
  trail_.Release();
  EXPECT_EQ(device_.use_count(), before - 1);
  EXPECT_TRUE(trail_.Points().empty());
  device_->calls.clear();
  trail_.Generate();  // harmless after Release
  // With no points left Render succeeds without touching the device, unlike the case of a null
  // device, where the points exist and it fails.
  EXPECT_FALSE(d3d::Failed(trail_.Render()));
  EXPECT_TRUE(device_->calls.empty());
}

TEST_F(BlendParticleTest, ASinglePointTrailHasNoHistory) {
  trail_.confSegments = 1;
  Start({});
  // Together with the step in Initialize this makes 21 steps of 0.05, enough to pass the end of a
  // segment, so both the step and the change of targets must work with no history slot to write.
  for (int step = 0; step < 20; ++step) trail_.Generate();
  EXPECT_EQ(trail_.Points().size(), 1u);
  device_->calls.clear();
  ASSERT_FALSE(d3d::Failed(trail_.Render()));
  EXPECT_EQ(device_->Count("DrawPrimitive"), 2);
}

}  // namespace
}  // namespace veloria
