// A kept triangle's texels, sampled in the wide lanes, add the same pixels as the triangle drawn
// unkept, block by block, with either lanes: at odd edges, with perspective, where coordinates wrap
// at the texture's edges, lie below 0 or far beyond it (sampled one by one then), and from
// magnification down to the smallest levels of square and oblong textures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d_common/texture_level.h"
#include "platform/soft/kept_texels.h"
#include "platform/soft/modulation.h"
#include "platform/soft/soft_raster.h"

namespace veloria::soft {
namespace {

// A full mip chain of noise with black patches on its larger levels, so that black blocks and lit
// ones meet.
std::vector<TextureLevel> NoiseTexture(int width, int height) {
  std::vector<TextureLevel> levels;
  std::uint32_t seed = 777;
  auto next = [&seed] { return static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 23); };
  for (int w = width, h = height;; w = std::max(1, w / 2), h = std::max(1, h / 2)) {
    TextureLevel level;
    level.width = w;
    level.height = h;
    level.bgra.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool black = w >= 8 && ((x / 4 + y / 4) % 3) == 0;
        for (int c = 0; c < 4; ++c) level.bgra[(static_cast<size_t>(y) * w + x) * 4 + c] = black && c < 3 ? 0 : next();
      }
    }
    d3d_common::PrepareForFiltering(level);
    levels.push_back(std::move(level));
    if (w == 1 && h == 1) break;
  }
  return levels;
}

// A glow disc on black, its levels each the mean of the one above: the lit texels stay off the edges
// of the larger levels, so that the sampler knows where black is read.
std::vector<TextureLevel> GlowTexture(int size) {
  std::vector<TextureLevel> levels;
  for (int w = size;; w /= 2) {
    TextureLevel level;
    level.width = level.height = w;
    level.bgra.resize(static_cast<size_t>(w) * w * 4);
    for (int y = 0; y < w; ++y) {
      for (int x = 0; x < w; ++x) {
        std::uint8_t* texel = &level.bgra[(static_cast<size_t>(y) * w + x) * 4];
        if (w == size) {
          const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / w - 0.5, d = std::sqrt(dx * dx + dy * dy);
          const int lit = d < 0.34 ? static_cast<int>(255 * (1 - d / 0.34)) : 0;
          texel[0] = static_cast<std::uint8_t>(lit);
          texel[1] = static_cast<std::uint8_t>(lit * 3 / 4);
          texel[2] = static_cast<std::uint8_t>(lit / 2);
          texel[3] = 255;
          continue;
        }
        const TextureLevel& above = levels.back();
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int k = 0; k < 4; ++k)
            sum += above.bgra[((static_cast<size_t>(2 * y + k / 2)) * above.width + 2 * x + k % 2) * 4 + c];
          texel[c] = static_cast<std::uint8_t>((sum + 2) / 4);
        }
      }
    }
    d3d_common::PrepareForFiltering(level);
    levels.push_back(std::move(level));
    if (w == 1) break;
  }
  return levels;
}

struct Case {
  std::string what;
  ClipVertex triangle[3];
};

// Clip-space vertices at frame position (x, y) in pixels of a 64 x 48 frame, at depth w.
ClipVertex At(float x, float y, float w, float u, float v) {
  return {(x / 32.0f - 1.0f) * w, (1.0f - y / 24.0f) * w, 0.5f * w, w, u, v};
}

// Trilinear filtering, added onto the frame (so kept), both faces drawn.
DrawState TrilinearAdding(const std::vector<TextureLevel>& texture) {
  DrawState state;
  state.texture = &texture;
  state.magLinear = state.minLinear = true;
  state.mip = MipMode::Linear;
  state.blend = true;
  state.sourceBlend = state.destinationBlend = d3d::D3DBLEND_ONE;
  state.cull = d3d::D3DCULL_NONE;
  return state;
}

// The kept triangle's room made, sampled band by band and compacted, then its texels added onto
// the frame; returns what the room took.
size_t SampleAndAdd(PreparedTriangle& kept, KeptTexelStore& store, const DrawState& state, Image& frame) {
  kept.RoomForKept();
  const size_t room = kept.KeptBytes();
  for (int band = 0; band < frame.height; band += 16) kept.SampleKept(Rows{band, band + 16});
  kept.CompactKept();
  store.LetGoScratch();
  const Modulation colour(state.colour);
  for (const KeptTexels& part : kept.KeptParts()) part.Block().AddOnto(frame, Rows{}, colour, nullptr);
  return room;
}

int LitBytes(const Image& frame) {
  int lit = 0;
  for (std::uint8_t byte : frame.rgb) lit += byte != 0;
  return lit;
}

class KeptSampling : public ::testing::TestWithParam<VectorLanes> {
 protected:
  void TearDown() override { SetVectorLanes(WidestVectorLanes()); }
};

TEST_P(KeptSampling, KeptTexelsAddWhatTheUnkeptDrawAdds) {
  SetVectorLanes(GetParam());
  const Case cases[] = {
      {"magnified", {At(1.3f, 0.7f, 1, 0.1f, 0.1f), At(62.6f, 3.2f, 1, 0.4f, 0.15f), At(20.1f, 47.4f, 1, 0.2f, 0.45f)}},
      {"a sliver at odd edges",
       {At(0.51f, 10.49f, 1, 0, 0), At(63.49f, 14.01f, 1, 0.9f, 0.1f), At(40.2f, 12.4f, 1, 0.6f, 0.3f)}},
      {"with perspective", {At(2.2f, 1.1f, 1, 0, 0), At(61.7f, 5.3f, 9, 1, 0), At(30.5f, 46.6f, 3, 0.5f, 1)}},
      {"wrapping at the right and lower edges",
       {At(3, 2, 1, 0.8f, 0.85f), At(60, 4, 1, 1.25f, 0.9f), At(10, 45, 1, 0.9f, 1.3f)}},
      {"below 0", {At(3, 2, 1, -0.7f, -0.2f), At(60, 4, 1, 0.3f, -0.1f), At(10, 45, 1, -0.5f, 0.6f)}},
      {"far beyond the texture",
       {At(3, 2, 1, 3.0e5f + 0.375f, 3), At(60, 4, 1, 3.0e5f + 2.5f, 3), At(10, 45, 1, 3.0e5f, 5)}},
      {"minified through every level", {At(0, 0, 1, 0, 0), At(63, 0, 1, 40, 0), At(0, 47, 1, 0, 2000)}},
      {"minified between two levels", {At(1, 1, 1, 0.2f, 0.2f), At(62, 2, 1, 3.7f, 0.3f), At(5, 46, 1, 0.1f, 2.9f)}},
  };
  const std::vector<TextureLevel> textures[] = {NoiseTexture(64, 64), NoiseTexture(64, 16)};
  for (const std::vector<TextureLevel>& texture : textures) {
    const DrawState state = TrilinearAdding(texture);
    ASSERT_TRUE(Keepable(state));
    for (const Case& c : cases) {
      const std::string what =
          c.what + ", " + std::to_string(texture[0].width) + " x " + std::to_string(texture[0].height);
      Image drawn(64, 48), added(64, 48);
      PreparedTriangle(drawn, c.triangle, state).Draw(drawn, Rows{});
      auto store = std::make_shared<KeptTexelStore>();
      PreparedTriangle kept(added, c.triangle, state, store);
      ASSERT_TRUE(kept.Kept()) << what;
      SampleAndAdd(kept, *store, state, added);
      EXPECT_GT(LitBytes(drawn), 20) << what;  // the case draws something
      EXPECT_EQ(drawn.rgb, added.rgb) << what;
    }
  }
}

// A sprite's triangles, as the scene's points make them, sampled into room that an earlier frame
// left holding other bytes: the room holds the pixels that may be lit, little more than what is
// kept, and every byte of it is sampled, so that the kept texels add what the unkept draw adds.
TEST_P(KeptSampling, RoomHoldsWhatMayBeLitAndAllOfItIsSampled) {
  SetVectorLanes(GetParam());
  // Clip-space vertices at frame position (x, y) in pixels of a 256 x 192 frame, at depth w.
  auto at = [](float x, float y, float w, float u, float v) {
    return ClipVertex{(x / 128.0f - 1.0f) * w, (1.0f - y / 96.0f) * w, 0.5f * w, w, u, v};
  };
  // The room at most mostRoom times the kept block (whose rows, slack and dark pixels within
  // lit rows count too): where the mapping is far from even, the bounds of the lit pixels are loose.
  struct SpriteCase {
    std::string what;
    ClipVertex triangle[3];
    double mostRoom;
  };
  const SpriteCase cases[] = {
      {"filling the frame", {at(-40, -30, 1, 0, 0), at(300, -30, 1, 1, 0), at(-40, 230, 1, 0, 1)}, 1.25},
      {"the other half, filling the frame",
       {at(300, -30, 1, 1, 0), at(300, 230, 1, 1, 1), at(-40, 230, 1, 0, 1)},
       1.25},
      {"a sprite of a few hundred pixels",
       {at(100.3f, 80.6f, 1, 0, 0), at(140.2f, 80.6f, 1, 1, 0), at(100.3f, 120.1f, 1, 0, 1)},
       1.5},
      {"a streak in perspective", {at(5, 10, 1, 0, 0), at(250, 60, 12, 1, 0), at(20, 180, 1, 0, 1)}, 3.5},
      {"minified", {at(30, 20, 1, 0, 0), at(50, 21, 1, 3, 0), at(31, 40, 1, 0, 3)}, 1.25},
  };
  const std::vector<TextureLevel> texture = GlowTexture(64);
  const DrawState state = TrilinearAdding(texture);
  for (const SpriteCase& c : cases) {
    Image drawn(256, 192), added(256, 192);
    PreparedTriangle(drawn, c.triangle, state).Draw(drawn, Rows{});
    auto store = std::make_shared<KeptTexelStore>();
    const TexelBlock earlier = store->Scratch(4 * KeptTexelStore::kSlabBytes);
    std::memset(earlier.data(), 0xA5, earlier.size());
    store->LetGoScratch();
    store->EndFrame();  // its slab stays, for the next frame's room
    PreparedTriangle kept(added, c.triangle, state, store);
    ASSERT_TRUE(kept.Kept()) << c.what;
    const size_t room = SampleAndAdd(kept, *store, state, added);
    EXPECT_GT(LitBytes(drawn), 100) << c.what;  // the case draws something
    EXPECT_EQ(drawn.rgb, added.rgb) << c.what;
    EXPECT_LE(static_cast<double>(room), c.mostRoom * static_cast<double>(kept.KeptBytes())) << c.what;
  }
}

// A kept row's columns take 16 bits: on a frame wider than that, triangles are drawn unkept.
TEST(KeptSamplingLimits, TrianglesOfFramesTooWideToKeepAreDrawnUnkept) {
  const std::vector<TextureLevel> texture = GlowTexture(64);
  const DrawState state = TrilinearAdding(texture);
  struct Case {
    int width;
    bool kept;
  };
  for (const Case& c : {Case{KeptRow::kMostColumns, true}, Case{KeptRow::kMostColumns + 1, false}}) {
    Image frame(c.width, 4);
    const ClipVertex triangle[3] = {{0.999f, 1, 0.5f, 1, 0, 0}, {1, 1, 0.5f, 1, 1, 0}, {1, -1, 0.5f, 1, 1, 1}};
    PreparedTriangle prepared(frame, triangle, state, std::make_shared<KeptTexelStore>());
    EXPECT_EQ(prepared.Kept(), c.kept) << c.width;
  }
}

INSTANTIATE_TEST_SUITE_P(EitherLanes, KeptSampling, ::testing::Values(VectorLanes::Sse2, VectorLanes::Avx2));

}  // namespace
}  // namespace veloria::soft
