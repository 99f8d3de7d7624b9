// The software device's pixels, pinned: runs of frames of the scene (most points added from their
// kept texels, the new ones sampled) hash to the values that the device has always drawn, with
// either sampling lanes and any number of threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/soft/soft_device.h"
#include "platform/soft/soft_raster.h"
#include "tools/render/light_frames.h"

namespace veloria {
namespace {

std::uint64_t HashFrames(double seed, double clock, int lastLight, int frames, int threads) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over every frame
  auto root = soft::CreateSoftDirectX8(
      [&](const Image& frame) {
        for (std::uint8_t byte : frame.rgb) hash = (hash ^ byte) * 1099511628211ull;
      },
      threads);
  LightFrames scene(*root, 0, VELORIA_GLOW_SPRITE, seed, clock);
  for (int f = 0; f < frames; ++f) {
    if (f > 0) scene.Generate();
    scene.Draw(lastLight);
  }
  return hash;
}

class SoftPixels : public ::testing::TestWithParam<soft::VectorLanes> {
 protected:
  void TearDown() override { soft::SetVectorLanes(soft::WidestVectorLanes()); }
};

TEST_P(SoftPixels, RunsOfFramesHashAsTheyAlwaysHave) {
  soft::SetVectorLanes(GetParam());
  struct Pinned {
    double seed, clock;
    int lastLight, frames;
    std::uint64_t hash;
  };
  const Pinned runs[] = {
      {1, 43200, 0, 30, 0x3ceafcb08df8090},
      {5, 3600.5, 2, 30, 0xbfe9a161b9c3b81e},
      {9, 86399, 14, 30, 0xa1bc59646d1fec3b},
      {3, 43200, 14, 30, 0xe509a7e365a2c373},
  };
  for (const Pinned& run : runs) {
    for (int threads : {1, 3}) {
      const std::uint64_t hash = HashFrames(run.seed, run.clock, run.lastLight, run.frames, threads);
      EXPECT_EQ(hash, run.hash) << "seed " << run.seed << ", " << threads << " threads";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EitherLanes, SoftPixels, ::testing::Values(soft::VectorLanes::Sse2, soft::VectorLanes::Avx2));

}  // namespace
}  // namespace veloria
