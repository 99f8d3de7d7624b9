// One frame of the light scene on the software device, with 3 and with 15 trails drawn, and one
// generation pass over the fifteen trails.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "assets/embedded_assets.h"
#include "platform/soft/soft_device.h"
#include "tools/render/light_frames.h"

namespace {

std::string SpriteFile() {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "veloria-bench-glow-sprite.bmp";
  const std::string_view bytes = veloria::EmbeddedAsset("glow-sprite.bmp");
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// The trails have moved on for a while, so that their histories are full.
void SoftFrame(benchmark::State& state) {
  const int lastLight = static_cast<int>(state.range(0)) - 1;
  auto root = veloria::soft::CreateSoftDirectX8({}, static_cast<int>(state.range(1)));
  veloria::LightFrames scene(*root, 0, SpriteFile(), 7, 43200);
  for (int i = 0; i < 40; ++i) scene.Generate();
  for (auto _ : state) benchmark::DoNotOptimize(scene.Draw(lastLight));
  state.SetLabel(std::to_string(lastLight + 1) + " trails, 640 x 480, " + std::to_string(state.range(1)) + " threads");
}
BENCHMARK(SoftFrame)->ArgsProduct({{3, 15}, {1, 4}})->Unit(benchmark::kMillisecond)->UseRealTime();

void GeneratePass(benchmark::State& state) {
  auto root = veloria::soft::CreateSoftDirectX8({});
  veloria::LightFrames scene(*root, 0, SpriteFile(), 7, 43200);
  for (auto _ : state) scene.Generate();
  state.SetLabel("15 trails");
}
BENCHMARK(GeneratePass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
