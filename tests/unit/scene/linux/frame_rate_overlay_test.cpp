#include "scene/frame_rate_overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/soft/soft_device.h"
#include "tests/fakes/scene_fakes.h"
#include "tools/render/light_frames.h"

namespace veloria {
namespace {

TEST(FrameRateCounterTest, FramesOverSpansOfAtLeastASecond) {
  const struct {
    std::vector<std::uint32_t> ticks;
    std::optional<double> perSecond;
  } cases[] = {
      {{}, std::nullopt},
      {{0, 500, 999}, std::nullopt},               // not yet a second
      {{0, 250, 500, 750, 1000}, 4.0},             // four frames after the first in 1 s
      {{0, 1250}, 0.8},                            // one frame in 1.25 s
      {{0, 1000, 1100, 1200, 2000}, 3.0},          // the second span alone
      {{4294967000u, 4294967196u, 704}, 2.0},      // the tick count wraps
  };
  for (const auto& c : cases) {
    FrameRateCounter counter;
    for (std::uint32_t tick : c.ticks) counter.Presented(tick);
    EXPECT_EQ(counter.PerSecond(), c.perSecond) << c.ticks.size() << " frames";
  }
}

TEST(FrameRateCounterTest, TextHasOneDecimal) {
  EXPECT_EQ(FrameRateText(47.46), "FPS: 47.5");
  EXPECT_EQ(FrameRateText(0), "FPS: 0.0");
  EXPECT_EQ(FrameRateText(1e9), "FPS: 9999.9");
}

// The lights of one seed drawn through the frame-rate root and straight, each frame 600 ms apart.
struct TwoScenes {
  TwoScenes()
      : plainRoot(soft::CreateSoftDirectX8([this](const Image& f) { plain = f; })),
        shownRoot(WithFrameRate(soft::CreateSoftDirectX8([this](const Image& f) { shown = f; }), clock)),
        plainFrames(*plainRoot, 0, VELORIA_GLOW_SPRITE, 7, 43200),
        shownFrames(*shownRoot, 0, VELORIA_GLOW_SPRITE, 7, 43200) {}
  void Frame() {
    for (int i = 0; i < 20; ++i) {
      plainFrames.Generate();
      shownFrames.Generate();
    }
    plainFrames.Draw(14);
    shownFrames.Draw(14);
    clock.ticks += 600;
  }
  NullClock clock;
  Image plain, shown;
  std::shared_ptr<d3d::DirectX8> plainRoot, shownRoot;
  LightFrames plainFrames, shownFrames;
};

bool InBox(int x, int y, const std::string& text) {
  return x < static_cast<int>(text.size()) * kFrameRateCellWidth && y >= 480 - kFrameRateCellHeight;
}

// Outside the box: the scene's own pixels; inside: the glyphs white on black.
void ExpectSceneWithText(const TwoScenes& s, const std::string& text) {
  ASSERT_EQ(s.shown.width, 640);
  long lit = 0, differentOutside = 0, wrongInside = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::uint8_t* p = s.shown.at(x, y);
      if (!InBox(x, y, text)) {
        differentOutside += p[0] != s.plain.at(x, y)[0] || p[1] != s.plain.at(x, y)[1] || p[2] != s.plain.at(x, y)[2];
        continue;
      }
      const int cellX = x % kFrameRateCellWidth / kFrameRateScale - 1;
      const int cellY = (y - (480 - kFrameRateCellHeight)) / kFrameRateScale - 1;
      const bool on = FrameRateGlyphPixel(text[static_cast<size_t>(x / kFrameRateCellWidth)], cellX, cellY);
      lit += on;
      const std::uint8_t want = on ? 255 : 0;
      wrongInside += p[0] != want || p[1] != want || p[2] != want;
    }
  }
  EXPECT_EQ(differentOutside, 0) << text;
  EXPECT_EQ(wrongInside, 0) << text;
  EXPECT_GT(lit, 100) << text;
}

TEST(FrameRateOverlayTest, TheRateIsDrawnInTheBottomLeftCornerAndTheSceneStaysAsItWas) {
  TwoScenes s;
  s.Frame();
  s.Frame();
  EXPECT_EQ(s.shown.rgb, s.plain.rgb) << "no rate before a second has passed";
  s.Frame();  // two frames in 1.2 s
  ExpectSceneWithText(s, "FPS: 1.7");
  // The next frame's lights are drawn with the scene's own states again: blend, culling, filters, texture.
  s.Frame();
  ExpectSceneWithText(s, "FPS: 1.7");
}

}  // namespace
}  // namespace veloria
