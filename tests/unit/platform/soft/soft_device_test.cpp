/*
 * Draws through the software Direct3D 8 device and checks the presented pixels, the loaded
 * textures, and that neither thread count nor earlier frames change a picture. The fixture builds
 * a device whose present callback copies the frame into frame_, wraps it in a RecordingDevice and
 * loads the glow texture; DrawPointAt runs a one-point BlendParticle through clear, draw and
 * present and returns that copy. The two tests outside the fixture drive LightFrames scenes and
 * compare frames byte for byte. Pixels reach a test through the callback, so Present has to come
 * before a look at frame_.
 */
#include "platform/soft/soft_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/d3d_common/d3dx8_texture.h"
#include "scene/blend_particle.h"
#include "tests/fakes/scene_fakes.h"
#include "tools/render/light_frames.h"

namespace veloria {
namespace {

using namespace d3d;
using testing::RecordingDevice;
using testing::ScriptedRandom;

constexpr double kRedOne = 6.2831855f;  // clock colour (1, 0.5, 0)

// The scene's device: 640 x 480, additive blending, clockwise triangles culled, smooth filtering,
// the glow texture bound.
class SoftSceneTest : public ::testing::Test {
 protected:
  // A test may also call this by hand to swap in a new device, so it assigns every handle afresh;
  // frame_ keeps the last picture until the new device presents. A failed ASSERT here skips the
  // test body when the framework makes the call, but merely returns to the caller when a test
  // does.
  void SetUp() override {
    root_ = soft::CreateSoftDirectX8([this](const Image& frame) { frame_ = frame; });
    std::shared_ptr<Direct3D8> d3d = root_->Direct3DCreate();
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 640;
    p.BackBufferHeight = 480;
    ASSERT_FALSE(Failed(
        d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, 0, D3DCREATE_SOFTWARE_VERTEXPROCESSING, p, soft_)));
    // Both handles drive the same device: calls on device_ are recorded on the way, calls on soft_
    // go past the recorder. State set through one therefore holds for draws made through the
    // other.
    device_ = std::make_shared<RecordingDevice>(soft_);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    // ONE and DESTALPHA ask for source + destination × destination alpha, which is plain addition
    // over an opaque frame.
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    for (auto stage : {D3DTSS_MAGFILTER, D3DTSS_MINFILTER, D3DTSS_MIPFILTER})
      device_->SetTextureStageState(0, stage, D3DTEXF_ANISOTROPIC);
    ASSERT_FALSE(Failed(root_->CreateD3DX()->CreateTextureFromFileEx(
        *soft_, VELORIA_GLOW_SPRITE, 256, 256, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DX_FILTER_TRIANGLE,
        D3DX_FILTER_TRIANGLE, 0, texture_)));
  }

  // One trail of one point, standing still at (c, c): every random value is the same.
  Image DrawPointAt(float c, float dropPass = 0, D3DCOLOR clear = 0xFF000000u) {
    ScriptedRandom random;
    // The trail places its point at 1 - 2r for a random value r, so c = 0.5 needs 0.25 and c =
    // -0.5 needs 0.75. The check of Points()[0].x below confirms it for the value in use.
    random.values.assign(8, (1.0 - c) / 2);
    NullClock clock;
    clock.secondsSinceMidnight = kRedOne;
    BlendParticle trail(random, clock);
    // Has to be set before Initialize, which makes the points.
    trail.confSegments = 1;
    EXPECT_FALSE(Failed(trail.Initialize(device_)));
    EXPECT_EQ(trail.Points()[0].x, c);
    device_->dropPassWithStreak = dropPass;
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 0.0f, 0);
    device_->BeginScene();
    device_->SetTexture(0, texture_.get());
    EXPECT_FALSE(Failed(trail.Render()));
    device_->EndScene();
    device_->Present();
    trail.Release();
    return frame_;
  }

  // True as soon as one channel of one pixel is above zero. A frame cleared to a colour other than
  // black counts as lit even with nothing drawn on it.
  static bool Lit(const Image& frame) {
    for (std::uint8_t v : frame.rgb) {
      if (v) return true;
    }
    return false;
  }

  std::shared_ptr<DirectX8> root_;
  std::shared_ptr<Device> soft_;
  std::shared_ptr<RecordingDevice> device_;
  std::shared_ptr<Texture> texture_;
  // Holds the last presented frame and goes stale as soon as something new is drawn, until the
  // next Present.
  Image frame_;
};

// Frame coordinates of a clip-space position.
int FrameX(float x) { return static_cast<int>(std::lround((x + 1) * 320)); }
// Clip-space y points up and rows count down, hence 1 - y: y = 0.5 gives row 120 and y = 0 row
// 240. A position of y = -1 gives row 480, one past the last, so callers keep inside the edge.
int FrameY(float y) { return static_cast<int>(std::lround((1 - y) * 240)); }

// Probes the diagonal y = x at multiples of c. Both signs are needed because each of the trail's
// two passes draws its own side of the frame.
TEST_F(SoftSceneTest, TheStreakRunsFromTheCentreThroughThePointToTheEdge) {
  for (const float c : {0.5f, -0.5f}) {
    const Image frame = DrawPointAt(c);
    auto red = [&](float x, float y) { return frame.at(FrameX(x), FrameY(y))[0]; };
    // The glow's near-white core lands on the point, times the point's colour (1, 0.5, 0).
    const std::uint8_t* centre = frame.at(FrameX(c), FrameY(c));
    // Green is expected at half of red, 242 × 0.5 = 121, and blue at nothing, following the
    // point's colour.
    EXPECT_NEAR(centre[0], 242, 12) << c;
    EXPECT_NEAR(centre[1], 121, 8) << c;
    EXPECT_LE(centre[2], 1) << c;
    // Towards the centre of the frame the streak dims into the sprite's black corner.
    EXPECT_GT(red(0.5f * c, 0.5f * c), 32) << c;
    // Together with the line above this brackets the halfway point: still visibly lit, yet more
    // than 32 steps darker than the core.
    EXPECT_LT(red(0.5f * c, 0.5f * c), centre[0] - 32) << c;
    EXPECT_LT(red(0.05f * c, 0.05f * c), 16) << c;
    // Beyond the point it is thrown out to the edge of the frame.
    EXPECT_GT(red(1.5f * c, 1.5f * c), 128) << c;
    // At c = 0.5 this is clip position 0.985, column 635 and row 4, just inside the frame; 2c
    // would give column 640, outside it.
    EXPECT_GT(red(1.97f * c, 1.97f * c), 64) << c;
    // What lies behind w = 0 is cut away: nothing reaches the mirrored side or across the streak.
    EXPECT_EQ(red(-c, -c), 0) << c;
    EXPECT_EQ(red(-1.5f * c, -1.5f * c), 0) << c;
    EXPECT_EQ(red(c, -c), 0) << c;
    EXPECT_EQ(red(-c, c), 0) << c;
  }
}

// A non-zero dropPass withholds one of the trail's two passes: +15 leaves the first and -15 the
// second. A point at 0.5 is lit by the first alone, one at -0.5 by the second alone, and one at
// the centre by either.
TEST_F(SoftSceneTest, EachPassShowsOnlyOnItsSideOfTheFrame) {
  struct Case {
    float c;
    bool firstPass, secondPass;
  };
  for (const Case& k : {Case{0.0f, true, true}, Case{0.5f, true, false}, Case{-0.5f, false, true}}) {
    EXPECT_EQ(Lit(DrawPointAt(k.c, +15.0f)), k.firstPass) << k.c;
    EXPECT_EQ(Lit(DrawPointAt(k.c, -15.0f)), k.secondPass) << k.c;
  }
}

// The second drawing runs on the same device, so whatever it kept from the first must not show.
// DrawPointAt returns a copy, which is why the second call leaves first as it was.
TEST_F(SoftSceneTest, ThePicturesAreTheSameEveryTime) {
  const Image first = DrawPointAt(0.25f);
  EXPECT_EQ(DrawPointAt(0.25f).rgb, first.rgb);
}

TEST(SoftDevice, AnyNumberOfThreadsDrawsTheSamePixels) {
  // Each call builds its own device and scene from the same seed and clock, so the thread count is
  // the one thing that differs between compared frames. The scene advances by the given steps and
  // is drawn once, at the end.
  auto frameOn = [](int threads, int lastLight, int steps) {
    Image presented;
    auto root = soft::CreateSoftDirectX8([&](const Image& frame) { presented = frame; }, threads);
    LightFrames frames(*root, 0, VELORIA_GLOW_SPRITE, 11, 43200);
    for (int i = 0; i < steps; ++i) frames.Generate();
    frames.Draw(lastLight);
    return presented;
  };
  for (const auto& [lastLight, steps] : {std::pair{2, 30}, std::pair{14, 60}}) {
    const Image one = frameOn(1, lastLight, steps);
    // Keeps the comparison from passing on blank or nearly blank frames. It counts channel bytes,
    // not pixels.
    EXPECT_GT(std::count_if(one.rgb.begin(), one.rgb.end(), [](std::uint8_t v) { return v > 64; }), 10000);
    for (int threads : {2, 3, 4, 7})
      EXPECT_EQ(frameOn(threads, lastLight, steps).rgb, one.rgb) << threads << " threads";
  }
}

// A device that has drawn every frame before adds the kept texels of the points it drew in them;
// a new device samples every point afresh: the pixels are the same.
TEST(SoftDevice, FramesDrawnOneAfterAnotherMatchTheSameFramesDrawnAfresh) {
  constexpr int kLastLight = 4;
  // Reaches the same scene state as the long-lived run by generating as many steps from the same
  // seed and clock, but draws just the last one, so its device has no earlier frames to draw on.
  auto afresh = [](int steps) {
    Image presented;
    auto root = soft::CreateSoftDirectX8([&](const Image& frame) { presented = frame; }, 1);
    LightFrames frames(*root, 0, VELORIA_GLOW_SPRITE, 5, 43100);
    for (int i = 0; i < steps; ++i) frames.Generate();
    frames.Draw(kLastLight);
    return presented;
  };
  for (int threads : {1, 4}) {
    Image presented;
    auto root = soft::CreateSoftDirectX8([&](const Image& frame) { presented = frame; }, threads);
    LightFrames frames(*root, 0, VELORIA_GLOW_SPRITE, 5, 43100);
    for (int step = 1; step <= 24; ++step) {
      frames.Generate();
      frames.Draw(kLastLight);
      // Every step is drawn, so that the device gathers a history, but the comparison is made at
      // steps 6, 12, 18 and 24, since afresh has to generate the scene from the start each time.
      if (step % 6 != 0) continue;
      EXPECT_GT(std::count_if(presented.rgb.begin(), presented.rgb.end(), [](std::uint8_t v) { return v > 64; }), 5000);
      EXPECT_EQ(presented.rgb, afresh(step).rgb) << "step " << step << ", " << threads << " threads";
    }
  }
}

// Frames cleared to one colour or another, with a point or with nothing drawn (the point where the
// one before was not, or in the same place again): each one on the device that drew all those
// before it has the pixels that it has on a device of its own.
TEST_F(SoftSceneTest, EachClearLeavesTheWholeFrameAsIfNothingHadBeenDrawnBefore) {
  struct Frame {
    D3DCOLOR clear;
    std::optional<float> point;
  };
  // The order matters, as each frame follows one that could leave traces in it: a point then
  // nothing, the same point twice, a point moved, and a new clear colour with and without a point.
  const Frame frames[] = {{0xFF000000u, 0.25f}, {0xFF000000u, {}},    {0xFF000000u, -0.3f}, {0xFF000000u, -0.3f},
                          {0xFF000000u, 0.5f},  {0xFF404040u, {}},    {0xFF404040u, 0.5f},  {0xFF102030u, {}},
                          {0xFF102030u, -0.6f}, {0xFF000000u, 0.25f}, {0xFF000000u, {}}};
  // A frame without a point is a bare Clear and Present, with no scene begun, so the clear itself
  // has to reach the picture.
  const auto draw = [this](const Frame& frame) {
    if (frame.point) return DrawPointAt(*frame.point, 0, frame.clear);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, frame.clear, 0.0f, 0);
    device_->Present();
    return frame_;
  };
  // The whole sequence runs on one device first; the loop below replaces that device, so the two
  // cannot be interleaved.
  std::vector<Image> afterOthers;
  for (const Frame& frame : frames) afterOthers.push_back(draw(frame));
  for (size_t i = 0; i < std::size(frames); ++i) {
    SetUp();  // a device of its own
    EXPECT_EQ(afterOthers[i].rgb, draw(frames[i]).rgb) << "frame " << i;
    // The black frames without a point must be entirely black; this catches a leftover that both
    // drawings might share.
    EXPECT_EQ(Lit(afterOthers[i]), frames[i].point || frames[i].clear != 0xFF000000u) << "frame " << i;
  }
}

// If the device put drawing off until Present and read the texture only then, the centre would
// come out as 0 in place of 128.
TEST_F(SoftSceneTest, ADrawKeepsTheTextureAsItWasWhenLaterWritesComeBeforePresent) {
  // A flat grey texture drawn, then overwritten with black before the frame is presented.
  std::shared_ptr<Texture> grey;
  ASSERT_FALSE(Failed(soft_->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, grey)));
  // The one texel is four bytes, so alpha takes the value as well as the colours.
  auto fill = [&](std::uint8_t value) {
    D3DLOCKED_RECT locked{};
    ASSERT_FALSE(Failed(grey->LockRect(0, locked, 0)));
    std::memset(locked.pBits, value, 4);
    grey->UnlockRect(0);
  };
  fill(128);
  // The long side runs along x + y = 2 and touches the frame's corner at (1, 1), so the whole clip
  // square lies inside. The texture coordinates do not matter with a single texel.
  const QuadVertex triangle[] = {{-1, -1, 0, 0, 0}, {-1, 3, 0, 0, 1}, {3, -1, 0, 1, 0}};  // covers the frame
  std::shared_ptr<VertexBuffer> buffer;
  ASSERT_FALSE(Failed(soft_->CreateVertexBuffer(sizeof triangle, 0, kQuadFvf, D3DPOOL_DEFAULT, buffer)));
  buffer->Fill(0, sizeof triangle, 0, triangle);
  D3DMATERIAL8 white{};
  white.Emissive = {1, 1, 1, 1};
  // These vertices run clockwise on screen, which the fixture's D3DCULL_CW would discard.
  soft_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  soft_->SetMaterial(white);
  soft_->SetVertexShader(kQuadFvf);
  soft_->SetStreamSource(0, buffer.get(), sizeof(QuadVertex));
  soft_->SetTexture(0, grey.get());
  soft_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.0f, 0);
  soft_->BeginScene();
  ASSERT_FALSE(Failed(soft_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1)));
  soft_->EndScene();
  fill(0);
  soft_->Present();
  EXPECT_EQ(frame_.at(320, 240)[0], 128);
}

// Initialize is called for the quad it writes: the recorder keeps those vertex bytes in filled,
// and the test draws them itself with materials of its own choosing, without Render.
TEST_F(SoftSceneTest, ABlackPointAddsNothingAndLightsSaturate) {
  ScriptedRandom random;
  NullClock clock;
  BlendParticle trail(random, clock);
  ASSERT_FALSE(Failed(trail.Initialize(device_)));
  std::shared_ptr<VertexBuffer> quad;
  struct Case {
    D3DCOLORVALUE emissive;
    int draws;
    std::uint8_t expected[3];  // at the glow's centre over a grey frame of 64
  };
  // Black adds nothing, so 64 stays 64. Three white draws pass 255 once a texel channel gives 64
  // or more, 64 + 3 × 64 = 256, and the sum has to stop at 255 and not wrap round.
  for (const Case& k : {Case{{0, 0, 0, 0}, 1, {64, 64, 64}}, Case{{1, 1, 1, 0}, 3, {255, 255, 255}}}) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040u, 0.0f, 0);
    device_->BeginScene();
    device_->SetTexture(0, texture_.get());
    D3DMATERIAL8 material{};
    material.Emissive = k.emissive;
    device_->SetMaterial(material);
    device_->SetVertexShader(kQuadFvf);
    // Six vertices of 20 bytes, position and texture coordinates, which make the two triangles
    // drawn below.
    ASSERT_EQ(device_->filled.size(), 120u);
    // Made on soft_ so that this Fill is not recorded and filled still holds the trail's quad for
    // the second case.
    ASSERT_FALSE(Failed(soft_->CreateVertexBuffer(120, 0, kQuadFvf, D3DPOOL_DEFAULT, quad)));
    quad->Fill(0, 120, 0, device_->filled.data());
    soft_->SetStreamSource(0, quad.get(), 20);
    for (int i = 0; i < k.draws; ++i) soft_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    device_->EndScene();
    device_->Present();
    const std::uint8_t* p = frame_.at(320, 240);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(p[c], k.expected[c]) << "channel " << c;
  }
  trail.Release();
}

TEST_F(SoftSceneTest, TrianglesEntirelyBehindTheEyeDrawNothing) {
  // The quad under a world transform that puts every vertex at w = -1.
  D3DMATRIX behind = kIdentity;
  behind._44 = -1;
  std::shared_ptr<VertexBuffer> quad;
  ASSERT_FALSE(Failed(soft_->CreateVertexBuffer(120, 0, kQuadFvf, D3DPOOL_DEFAULT, quad)));
  const QuadVertex vertices[6] = {{-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {-1, 1, 0, 0, 1},
                                  {1, -1, 0, 1, 0},  {1, 1, 0, 1, 1},  {-1, 1, 0, 0, 1}};
  quad->Fill(0, 120, 0, vertices);
  D3DMATERIAL8 white{};
  white.Emissive = {1, 1, 1, 1};
  // w = 1 is the control that shows the quad does light the frame. At w = -1 a plain division
  // would turn (-1, -1) into (1, 1) and still cover the frame, so a dark frame shows that the
  // triangles were cut away.
  for (const float w : {1.0f, -1.0f}) {
    behind._44 = w;
    soft_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.0f, 0);
    soft_->BeginScene();
    soft_->SetTexture(0, nullptr);
    // With culling off, a dark frame cannot be put down to the winding of the triangles.
    soft_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    soft_->SetMaterial(white);
    soft_->SetVertexShader(kQuadFvf);
    soft_->SetStreamSource(0, quad.get(), 20);
    soft_->SetTransform(D3DTS_WORLD, behind);
    ASSERT_FALSE(Failed(soft_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2)));
    soft_->EndScene();
    soft_->Present();
    EXPECT_EQ(Lit(frame_), w > 0) << w;
  }
}

TEST_F(SoftSceneTest, TheTextureIsTheSpriteScaledWithAFullMipChainAndOpaque) {
  // From 256 halved down to 1 makes nine levels, as 256 >> 8 = 1.
  ASSERT_EQ(texture_->GetLevelCount(), 9u);
  double firstMean = 0;
  for (std::uint32_t level = 0; level < 9; ++level) {
    D3DLOCKED_RECT locked{};
    ASSERT_FALSE(Failed(texture_->LockRect(level, locked, 0)));
    const int size = 256 >> level;
    // With no padding between rows, the loop can walk the level as one run of size × size texels.
    EXPECT_EQ(locked.Pitch, size * 4);
    const auto* texels = static_cast<const std::uint8_t*>(locked.pBits);
    double sum = 0;
    int opaque = 0, brightest = 0;
    for (int i = 0; i < size * size; ++i) {
      // A8R8G8B8 lies in memory as blue, green, red, alpha, so offset 2 is red and offset 3 alpha.
      sum += texels[4 * i + 2];
      opaque += texels[4 * i + 3] == 255;
      brightest = std::max<int>(brightest, texels[4 * i + 2]);
    }
    texture_->UnlockRect(level);
    EXPECT_EQ(opaque, size * size) << "level " << level;
    // The mean is compared and not the peak, because averaging texels into smaller levels lowers
    // the peak but keeps the mean, up to rounding.
    const double mean = sum / (size * size);
    if (level == 0) {
      firstMean = mean;
      EXPECT_GE(brightest, 236);  // the sprite's core survives the scaling
      EXPECT_EQ(texels[2], 0);    // the black field
    }
    EXPECT_NEAR(mean, firstMean, 1.0) << "level " << level;  // every level keeps the sprite's brightness
  }
}

// Binary mode keeps newline bytes untouched. A file that cannot be opened gives an empty string,
// not an error.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies one level out so that it can be compared after unlocking. The row count assumes a texture
// 256 high; a failed lock gives an empty vector.
std::vector<std::uint8_t> Texels(Texture& texture, std::uint32_t level) {
  D3DLOCKED_RECT locked{};
  if (Failed(texture.LockRect(level, locked, 0))) return {};
  const auto* bits = static_cast<const std::uint8_t*>(locked.pBits);
  std::vector<std::uint8_t> texels(bits, bits + static_cast<size_t>(locked.Pitch) * (256u >> level));
  texture.UnlockRect(level);
  return texels;
}

TEST_F(SoftSceneTest, ATextureFromTheFileInMemoryHasTheSamePixelsAsFromTheFile) {
  std::shared_ptr<Texture> fromMemory;
  ASSERT_FALSE(Failed(root_->CreateD3DX()->CreateTextureFromFileInMemoryEx(
      *soft_, FileBytes(VELORIA_GLOW_SPRITE), 256, 256, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DX_FILTER_TRIANGLE,
      D3DX_FILTER_TRIANGLE, 0, fromMemory)));
  ASSERT_EQ(fromMemory->GetLevelCount(), texture_->GetLevelCount());
  for (std::uint32_t level = 0; level < 9; ++level) {
    const std::vector<std::uint8_t> expected = Texels(*texture_, level);
    // Without this, two failed locks would compare as equal.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Texels(*fromMemory, level), expected) << "level " << level;
  }
  // A file cut to its first 1000 bytes must be refused with this exact code, and the output
  // pointer must stay null.
  std::shared_ptr<Texture> damaged;
  EXPECT_EQ(root_->CreateD3DX()->CreateTextureFromFileInMemoryEx(
                *soft_, FileBytes(VELORIA_GLOW_SPRITE).substr(0, 1000), 256, 256, 0, 0, D3DFMT_A8R8G8B8,
                D3DPOOL_DEFAULT, D3DX_FILTER_TRIANGLE, D3DX_FILTER_TRIANGLE, 0, damaged),
            D3DXERR_INVALIDDATA);
  EXPECT_EQ(damaged, nullptr);
}

TEST_F(SoftSceneTest, ATextureFromAMissingOrDamagedFileIsNotMade) {
  const std::filesystem::path damaged = std::filesystem::temp_directory_path() / "veloria-damaged-sprite.bmp";
  {
    std::ifstream in(VELORIA_GLOW_SPRITE, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The temporary stream closes at the end of the statement, so the cut file is complete on disk
    // before the loader opens it.
    std::ofstream(damaged, std::ios::binary) << bytes.substr(0, 1000);
  }
  std::vector<std::string> files = {"/nonexistent/Veloria.bmp", damaged.string(),
                                    std::filesystem::temp_directory_path().string()};  // a folder
#ifndef _WIN32
  const std::filesystem::path fifo = std::filesystem::temp_directory_path() / "veloria-fifo-sprite.bmp";
  // mkfifo fails if the name exists, so one left by an interrupted run has to go first.
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  files.push_back(fifo.string());  // no writer: opening it for reading would wait for ever
#endif
  // The checks are EXPECT and not ASSERT, so one failure neither hides the other files nor skips
  // the removal below.
  for (const std::string& file : files) {
    std::shared_ptr<Texture> texture;
    EXPECT_TRUE(Failed(root_->CreateD3DX()->CreateTextureFromFileEx(*soft_, file, 256, 256, 0, 0, D3DFMT_A8R8G8B8,
                                                                    D3DPOOL_DEFAULT, D3DX_FILTER_TRIANGLE,
                                                                    D3DX_FILTER_TRIANGLE, 0, texture)))
        << file;
    EXPECT_EQ(texture, nullptr) << file;
  }
  std::filesystem::remove(damaged);
#ifndef _WIN32
  std::filesystem::remove(fifo);
#endif
}

}  // namespace
}  // namespace veloria
