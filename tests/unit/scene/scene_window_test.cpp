/*
 * Runs the whole scene against recording fakes and then reads back what it did. Load does not
 * return until the scene is closed, so a test hangs its hooks on the event loop first: onWait
 * moves the clock on, while onDoEvents looks at the running scene and at last presses a key on the
 * form. Time comes from the fake clock alone, which makes the frame timing repeatable. After Load
 * the checks go through the device's list of calls, the texture requests, the files left behind
 * and the log of closing steps.
 */
#include "scene/scene_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/random.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/null/null_files.h"
#include "scene/blend_particle.h"
#include "settings/settings.h"
#include "tests/fakes/host_fakes.h"
#include "tests/fakes/scene_window_fakes.h"

namespace veloria {
namespace {

using testing::RecordingDirectX;
using testing::TextureRequest;

Image Sprite() {
  Image sprite(64, 64);
  // The third channel rises from 0 in column 0 to 63 * 4 = 252 in the last, which still fits a
  // byte. Neighbouring columns differ, so a mirrored or shifted row would show when the saved file
  // is compared.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) sprite.at(x, y)[2] = static_cast<std::uint8_t>(x * 4);
  return sprite;
}

// Holds one scene with the fakes it runs on. Tests with a table of cases build a scene and its
// loop, forms and device afresh for each case, because running one ends with closing it.
class SceneWindow : public ::testing::Test {
 protected:
  // While the frame loop waits for the next generation pass, the clock moves on by what it asks.
  SceneWindow() {
    // Without this the clock would stand still while the loop waits, and no further pass would
    // ever fall due.
    loop_.onWait = [this](int timeoutMs) { clock_.ticks += static_cast<std::uint32_t>(timeoutMs); };
  }
  // Loads the scene and lets it run until the frame loop has handed control over `passes` times
  // (the first hand-over is the one of the set-up, then one after each frame); then a key closes it.
  void Run(int passes) {
    // The hook must be in place before Load, which comes back only after the key. The counter
    // already includes the present hand-over, so Run(1) presses the key during the set-up and
    // Run(3) after the second frame. With `passes` below 1 the key would never come.
    loop_.onDoEvents = [this, passes] {
      // Called before the key, so on the last hand-over it still sees the scene running, with its
      // file not yet deleted.
      afterEachPass_();
      if (loop_.doEvents == passes) forms_.forms.at(0)->onKeyOrButton();
    };
    scene_.Load();
  }
  int DrawsInFrame(int frame) const {
    // Starting at -1 makes the first BeginScene frame 0 and keeps draws made before it out of the
    // count. A frame that was never begun gives 0.
    int current = -1, draws = 0;
    for (const auto& call : directX_.device->calls) {
      if (call.name == "BeginScene") ++current;
      if (current == frame && call.name == "DrawPrimitive") ++draws;
    }
    return draws;
  }

  Settings settings_;
  NullForms forms_;
  testing::FakeEventLoop loop_;
  NullFiles files_;
  NullClock clock_;
  Randomizer random_;
  NullProgram program_;
  // Takes files_, so it must stay declared after it: members are initialised in the order of their
  // declaration.
  RecordingDirectX directX_{files_};
  std::vector<std::string> log_;
  // Starts as a function that does nothing, because calling an empty std::function throws.
  std::function<void()> afterEachPass_ = [] {};
  SceneServices services_{forms_,
                          loop_,
                          files_,
                          clock_,
                          random_,
                          program_,
                          [this](Form&) -> std::shared_ptr<d3d::DirectX8> {
                            // The pointer returned below has no owner: it shares an empty
                            // shared_ptr and merely points at directX_. Releasing it therefore
                            // deletes nothing, and the recorded calls can still be read after the
                            // scene has closed.
                            log_.push_back("device root made");
                            return {std::shared_ptr<void>(), &directX_};
                          },
                          [this] { log_.push_back("host closed"); }};
  // Declared last, since it is built from settings_ and services_, and services_ from the members
  // above it.
  Veloria_S scene_{settings_, Sprite(), services_};
};

// The result pairs the passes to run with the tick to count from next time. Up to four passes that
// tick moves on by 10 ms for each, so a remainder is kept; beyond four it jumps to now and the
// rest is dropped. The elapsed time is an unsigned difference: 5 - 0xFFFFFFFB is 10 across the
// wrap-around, hence one pass, while 4 gives only 9 and leaves the last tick untouched.
TEST(PassesDue, OneForEachTenMillisecondsAtMostFourWithWrapAround) {
  const struct {
    std::uint32_t now, last;
    GenerationPasses due;
  } cases[] = {
      {9, 0, {0, 0}},
      {10, 0, {1, 10}},
      {19, 0, {1, 10}},
      {20, 0, {2, 20}},
      {45, 0, {4, 40}},  // four, and the 5 ms left count on
      {50, 0, {4, 50}},  // five due: four, and the pace goes on from now
      {1000, 990, {1, 1000}},
      {5, 0xFFFFFFFBu, {1, 5}},  // across the wrap-around
      {4, 0xFFFFFFFBu, {0, 0xFFFFFFFBu}},
      {0xFFFFFFF0u, 0xFFFFFFE6u, {1, 0xFFFFFFF0u}},
      {0xFFFFFFFFu, 0, {4, 0xFFFFFFFFu}},  // a stall of 49 days
  };
  for (const auto& c : cases) EXPECT_EQ(PassesDue(c.now, c.last), c.due) << c.now << " after " << c.last;
}

// Frames are bound by two rates at once, the display's refresh and the 10 ms passes, since a frame
// without a new pass would show nothing new. At 60 Hz the refresh is the slower one and gives 60
// frames in the second; at 144 Hz a refresh takes about 6.9 ms, so the passes hold it to 100. A
// refresh rate of 0 counts as 60 Hz.
TEST_F(SceneWindow, AFrameAtEachRefreshAfterThePassesDueAndNoneWithoutAPass) {
  struct Frame {
    // Milliseconds since the start of the run, with the clock's starting value already taken off.
    std::uint32_t tick;
    std::uint64_t passes;  // the passes run before it
  };
  const struct Case {
    int refreshHz;
    std::uint32_t stallAfterFrame;  // 0: no stall; else a 200 ms stall after that frame
    int frames;                     // presented within the second
  } cases[] = {{60, 0, 60},
               {144, 0, 100},
               {0, 0, 60},
               {60, 10, 49}};  // ten frames, one at once after the stall (at 367 ms), one a refresh from there
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.refreshHz << " Hz, stall after frame " << c.stallAfterFrame);
    NullForms forms;
    forms.refreshRate = c.refreshHz;
    testing::FakeEventLoop loop;
    NullClock clock;
    // This is 512 ms short of 2^32, so the wrap-around falls near the middle of the second that is
    // measured.
    clock.ticks = 0xFFFFFE00u;  // the tick count wraps around during the run
    loop.onWait = [&](int timeoutMs) {
      // Between frames only these waits move the clock, so a wait of 0 would keep the loop at the
      // same tick.
      ASSERT_GT(timeoutMs, 0);
      clock.ticks += static_cast<std::uint32_t>(timeoutMs);
    };
    RecordingDirectX directX{files_};
    NullProgram program;
    SceneServices services{forms,
                           loop,
                           files_,
                           clock,
                           random_,
                           program,
                           [&](Form&) -> std::shared_ptr<d3d::DirectX8> {
                             return {std::shared_ptr<void>(), &directX};
                           },
                           [] {}};
    Veloria_S scene(settings_, Sprite(), services);
    std::vector<Frame> frames;  // after the first, drawn at once
    loop.onDoEvents = [&] {
      if (loop.doEvents == 1) return;  // the set-up's
      // The subtraction is cast back to 32 bits, which gives the right distance on both sides of
      // the wrap-around.
      frames.push_back({static_cast<std::uint32_t>(clock.ticks - 0xFFFFFE00u), scene.GenerationPassCount()});
      // The size is at least 1 here, so 0 never matches and means no stall. With 10 the stall
      // comes after frames[9], which makes frames[10] the first frame to see it, the one the loop
      // below treats apart.
      if (frames.size() == c.stallAfterFrame) clock.ticks += 200;
      if (frames.back().tick >= 1000) forms.forms.at(0)->onKeyOrButton();
    };
    scene.Load();

    ASSERT_GT(frames.size(), 2u);
    EXPECT_EQ(frames[0].passes, 0u) << "the first frame at once";
    int presents = 0;
    for (const auto& call : directX.device->calls) presents += call.name == "Present";
    // One Present for each recorded hand-over: the set-up presents nothing, and no frame follows
    // the key.
    EXPECT_EQ(presents, static_cast<int>(frames.size()));
    EXPECT_EQ(static_cast<int>(frames.size()) - 1, c.frames) << "frames after the first";
    const double periodMs = 1000.0 / (c.refreshHz > 0 ? c.refreshHz : 60);
    for (size_t n = 1; n < frames.size(); ++n) {
      SCOPED_TRACE(n);
      const std::uint64_t passes = frames[n].passes - frames[n - 1].passes;
      EXPECT_GE(passes, 1u) << "a frame only after a pass";
      // At 60 Hz about 16.7 ms lie between frames, room for one or two passes of 10 ms. Only the
      // frame after the stall may reach the limit of four.
      EXPECT_LE(passes, n == c.stallAfterFrame ? 4u : 2u);
      if (n == c.stallAfterFrame) {
        EXPECT_EQ(passes, 4u) << "a stall: four passes, the rest dropped";
      }
      // The period is cut to whole milliseconds, 16 at 60 Hz and 6 at 144 Hz, because the ticks
      // are whole too and a gap may fall just short of the exact period.
      EXPECT_GE(frames[n].tick - frames[n - 1].tick, static_cast<std::uint32_t>(periodMs))
          << "one frame a refresh at most";
    }
    // Motion at 100 steps a second of the tick count, whatever the display; a stall loses its steps.
    const std::uint64_t lost = c.stallAfterFrame ? 200 / 10 - 4 : 0;
    // A 200 ms stall holds 20 steps, of which four are run and 16 lost. A run of 1000 ms thus ends
    // near 100 passes, or near 84 with the stall; the tolerance of one covers time not yet filled
    // up to a pass.
    EXPECT_NEAR(static_cast<double>(frames.back().passes), frames.back().tick / 10.0 - static_cast<double>(lost), 1.0);
  }
}

TEST_F(SceneWindow, LoadWritesTheSpriteCoversTheScreenAndSetsUpTheDeviceInOrder) {
  const std::string sprite = SpriteFilePath(files_);
  bool spriteWhileRunning = false;
  // Overwritten at every hand-over, so the value left is that of the last one, just before the
  // key.
  afterEachPass_ = [&] { spriteWhileRunning = files_.CanOpenForReading(sprite); };
  Run(3);

  EXPECT_TRUE(spriteWhileRunning);
  ASSERT_EQ(forms_.forms.size(), 1u);
  EXPECT_EQ(forms_.forms[0]->caption, "Veloria_Main2");
  EXPECT_EQ(forms_.forms[0]->x, 0);
  // The form covers the screen, 1024 by 768 here, while the back buffer below stays at 640 by 480
  // whatever the screen's size.
  EXPECT_EQ(forms_.forms[0]->Canvas().Width(), 1024);
  EXPECT_EQ(forms_.forms[0]->Canvas().Height(), 768);
  EXPECT_TRUE(forms_.forms[0]->shown);

  const d3d::D3DPRESENT_PARAMETERS& p = directX_.parameters;
  EXPECT_EQ(p.AutoDepthStencilFormat, d3d::D3DFMT_D16);
  EXPECT_EQ(p.BackBufferCount, 1u);
  EXPECT_EQ(p.BackBufferFormat, d3d::D3DFMT_X8R8G8B8);
  EXPECT_EQ(p.BackBufferWidth, 640u);
  EXPECT_EQ(p.BackBufferHeight, 480u);
  EXPECT_EQ(p.EnableAutoDepthStencil, 1);
  EXPECT_EQ(p.hDeviceWindow, forms_.forms[0]->Handle());
  EXPECT_EQ(directX_.focusWindow, forms_.forms[0]->Handle());
  EXPECT_EQ(p.SwapEffect, d3d::D3DSWAPEFFECT_FLIP);
  EXPECT_EQ(p.Windowed, 1);
  EXPECT_EQ(p.MultiSampleType, d3d::D3DMULTISAMPLE_NONE);
  EXPECT_EQ(p.FullScreen_PresentationInterval, 0u);

  // A render state call has its state and value in a and b; a texture stage call has the stage
  // first, so its pair sits in b and c. The lists take in the whole run of two frames, so equality
  // also proves that no state is set again for the second frame.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> states, stages;
  for (const auto& call : directX_.device->calls) {
    if (call.name == "SetRenderState") states.emplace_back(call.a, call.b);
    if (call.name == "SetTextureStageState") stages.emplace_back(call.b, call.c);
  }
  using namespace d3d;
  // The source is added in full to the target times its alpha. A target without an alpha channel,
  // as X8R8G8B8 is, reads as alpha 1, so overlapping lights add up instead of covering each other.
  EXPECT_EQ(states, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{D3DRS_ALPHABLENDENABLE, 1},
                                                                          {D3DRS_SRCBLEND, D3DBLEND_ONE},
                                                                          {D3DRS_DESTBLEND, D3DBLEND_DESTALPHA},
                                                                          {D3DRS_CULLMODE, D3DCULL_CW},
                                                                          {D3DRS_ZENABLE, 0},
                                                                          {D3DRS_ZWRITEENABLE, 0}}));
  EXPECT_EQ(stages, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{D3DTSS_MAGFILTER, D3DTEXF_ANISOTROPIC},
                                                                          {D3DTSS_MINFILTER, D3DTEXF_ANISOTROPIC},
                                                                          {D3DTSS_MIPFILTER, D3DTEXF_ANISOTROPIC}}));
  // A single request means the sprite was taken from its file, without the second attempt from
  // memory.
  ASSERT_EQ(directX_.textures.size(), 1u);
  const TextureRequest& texture = directX_.textures[0];
  EXPECT_EQ(texture.file, sprite);
  // Noted when the texture was asked for, so it proves that the sprite is written before the
  // device loads it.
  EXPECT_TRUE(texture.fileReadable);
  EXPECT_EQ(texture.width, 256u);
  EXPECT_EQ(texture.height, 256u);
  // Zero asks D3DX for the full mip chain, here from 256 down to 1.
  EXPECT_EQ(texture.levels, 0u);
  EXPECT_EQ(texture.usage, 0u);
  EXPECT_EQ(texture.format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(texture.pool, D3DPOOL_DEFAULT);
  EXPECT_EQ(texture.filter, D3DX_FILTER_TRIANGLE);
  EXPECT_EQ(texture.mipFilter, D3DX_FILTER_TRIANGLE);

  // The first frame: cleared to opaque black, the texture bound, the trails drawn, presented.
  std::vector<std::string> frame;
  // DrawPrimitive is left out, as its number depends on the trails; what remains has a fixed
  // order.
  for (const auto& call : directX_.device->calls)
    if (call.name == "Clear" || call.name == "BeginScene" || call.name == "SetTexture" || call.name == "EndScene" ||
        call.name == "Present")
      frame.push_back(call.name);
  // Must hold before the first five entries are copied, or begin() + 5 would run past the end.
  ASSERT_GE(frame.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(frame.begin(), frame.begin() + 5),
            (std::vector<std::string>{"Clear", "BeginScene", "SetTexture", "EndScene", "Present"}));
  // Goes through the clears of both frames, not just the first.
  for (const auto& call : directX_.device->calls)
    if (call.name == "Clear") {
      EXPECT_EQ(call.b, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
      EXPECT_EQ(call.c, 0xFF000000u);
    }
}

TEST_F(SceneWindow, TheSavedSpriteIsTheGlowSpriteAsA24BitBmp) {
  std::string saved;
  // The contents are copied while the scene runs, because closing it deletes the file. One
  // hand-over is enough, since the sprite is already written when the set-up hands over.
  afterEachPass_ = [&] {
    const auto file = files_.written.find(SpriteFilePath(files_));
    if (file != files_.written.end()) saved = file->second;
  };
  Run(1);
  const auto decoded = DecodeBmp(saved);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 64);
  EXPECT_EQ(decoded->rgb, Sprite().rgb);
}

// The setting is the index of the last trail drawn, so the number drawn is one more, held between
// 0 and the 15 that exist: 2 draws 3, 20 draws 15 and -1 draws none. Trails that are not drawn
// move all the same.
TEST_F(SceneWindow, FifteenTrailsWithTheirOwnSpeedAllMoveWhileLightCountChoosesTheDrawnOnes) {
  const struct {
    std::int16_t lightCount;
    int drawn;
  } cases[] = {{2, 3}, {0, 1}, {8, 9}, {14, 15}, {20, 15}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lightCount);
    Settings settings;
    settings.LightCount = c.lightCount;
    NullForms forms;
    testing::FakeEventLoop loop;
    loop.onWait = [&](int timeoutMs) { clock_.ticks += static_cast<std::uint32_t>(timeoutMs); };
    RecordingDirectX directX{files_};
    NullProgram program;
    SceneServices services{forms,
                           loop,
                           files_,
                           clock_,
                           random_,
                           program,
                           [&](Form&) -> std::shared_ptr<d3d::DirectX8> {
                             return {std::shared_ptr<void>(), &directX};
                           },
                           [] {}};
    Veloria_S scene(settings, Sprite(), services);
    std::vector<float> progressBefore;
    loop.onDoEvents = [&] {
      // The second hand-over follows the first frame, before a pass has run, so these are the
      // starting positions.
      if (loop.doEvents == 2) {
        for (const auto& light : scene.Lights()) progressBefore.push_back(light->Motion().progress);
        clock_.ticks += 10;  // the next pass moves every trail
      }
      if (loop.doEvents == 3) {
        ASSERT_EQ(progressBefore.size(), 15u);
        for (size_t i = 0; i < 15; ++i)
          EXPECT_NE(scene.Lights()[i]->Motion().progress, progressBefore[i]) << "trail " << i << " moves";
        for (const auto& light : scene.Lights()) {
          EXPECT_GE(light->confSpeed, 0.02f);
          EXPECT_LT(light->confSpeed, 0.021f);
        }
        forms.forms.at(0)->onKeyOrButton();
      }
    };
    scene.Load();
    // The value is kept as it was set, even 20 or -1; the limits show only in what is drawn.
    EXPECT_EQ(scene.LastLight(), c.lightCount);
    int draws = 0, current = -1;
    for (const auto& call : directX.device->calls) {
      if (call.name == "BeginScene") ++current;
      if (current == 0 && call.name == "DrawPrimitive") ++draws;
    }
    // With a setting of 2 this is 3 * 15 * 2 = 90 draws in the first frame.
    EXPECT_EQ(draws, c.drawn * 15 * 2) << "15 points of two passes a trail";
  }
}

// Closing must happen once and in order: the host is told before the program ends, and by then the
// lights, the device and the sprite file have been let go.
TEST_F(SceneWindow, AKeyTearsDownReleasesDeletesTheSpriteClosesTheHostAndEndsTheProgram) {
  // Sends the program's end into the same list as the other steps, so that one comparison checks
  // their order.
  program_.log = &log_;
  Run(4);
  EXPECT_TRUE(scene_.Closed());
  // The list keeps its entries after closing, but they are null, so code that reads Lights() on a
  // closed scene must allow for that.
  for (const auto& light : scene_.Lights()) EXPECT_EQ(light, nullptr);
  EXPECT_FALSE(files_.CanOpenForReading(SpriteFilePath(files_)));
  EXPECT_EQ(log_, (std::vector<std::string>{"device root made", "host closed", "program ended"}));
  EXPECT_EQ(loop_.doEvents, 4) << "the frame loop does not resume";
  // The one reference left is the recorder's own; a higher count would mean that some part of the
  // scene still holds the device.
  EXPECT_EQ(directX_.device.use_count(), 1) << "the scene holds no device any more";
  scene_.Close();
  EXPECT_EQ(program_.ends, 1) << "closing again does nothing";
}

TEST_F(SceneWindow, TheTeardownCompletesWhenTheSpriteFileIsAlreadyGone) {
  program_.log = &log_;
  // Runs on the last hand-over too, right before the key, so the deletion finds no file and must
  // not stop the steps after it.
  afterEachPass_ = [&] { files_.written.erase(SpriteFilePath(files_)); };
  Run(3);
  EXPECT_EQ(log_, (std::vector<std::string>{"device root made", "host closed", "program ended"}));
}

// The set-up hands over control after the sprite is written but before the device root is asked
// for. A key at that point must end the set-up there and still delete the file.
TEST_F(SceneWindow, AKeyWhileSettingUpClosesItBeforeAnyDeviceIsMade) {
  program_.log = &log_;
  Run(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"host closed", "program ended"}));
  EXPECT_TRUE(directX_.device->calls.empty());
  EXPECT_FALSE(files_.CanOpenForReading(SpriteFilePath(files_)));
}

TEST_F(SceneWindow, WithoutADeviceTheLoopStillRunsAndAKeyStillEndsIt) {
  // The root is still made, but it yields no device, so nothing may be drawn or loaded while the
  // loop keeps handing over control.
  directX_.failDevice = true;
  Run(5);
  EXPECT_EQ(program_.ends, 1);
  EXPECT_TRUE(directX_.textures.empty());
  EXPECT_TRUE(directX_.device->calls.empty());
}

// The file is tried first and fails, then the same image is passed as bytes with the same size,
// format and filters, so the picture does not depend on where it came from.
TEST_F(SceneWindow, ASpriteFileThatCannotBeWrittenGivesTheTextureFromTheSpriteInMemory) {
  files_.unwritableFolders.insert(files_.ProgramFolder());  // nothing can be written in the program's folder
  Run(3);
  ASSERT_EQ(directX_.textures.size(), 2u);
  EXPECT_FALSE(directX_.textures[0].fileReadable);
  const TextureRequest& fromMemory = directX_.textures[1];
  EXPECT_TRUE(fromMemory.file.empty());
  EXPECT_EQ(fromMemory.bytes, EncodeBmp(Sprite())) << "the same bytes as the sprite file would hold";
  EXPECT_EQ(fromMemory.width, 256u);
  EXPECT_EQ(fromMemory.levels, 0u);
  EXPECT_EQ(fromMemory.format, d3d::D3DFMT_A8R8G8B8);
  EXPECT_EQ(fromMemory.pool, d3d::D3DPOOL_DEFAULT);
  EXPECT_EQ(fromMemory.filter, d3d::D3DX_FILTER_TRIANGLE);
  EXPECT_EQ(fromMemory.mipFilter, d3d::D3DX_FILTER_TRIANGLE);
  const auto bound = std::find_if(directX_.device->calls.begin(), directX_.device->calls.end(),
                                  [](const auto& call) { return call.name == "SetTexture"; });
  // Checked before the iterator is read, as the end may not be dereferenced.
  ASSERT_NE(bound, directX_.device->calls.end());
  EXPECT_EQ(bound->b, 1u) << "the glow is bound";
  EXPECT_GT(DrawsInFrame(0), 0);
  EXPECT_EQ(program_.ends, 1);
}

}  // namespace
}  // namespace veloria
