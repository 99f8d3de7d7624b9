// One generation pass and the frame after it, as the scene window makes them, on the software
// device (3 and 15 trails, one and up to four threads, and on one thread with the SSE2 lanes; it
// samples only the new trail points) and
// on the GL device (headless, one llvmpipe thread, the frame read back so that it is finished), the
// stretch of a presented frame to a 1280 x 720 window (its words, or an image), and one generation
// pass over the fifteen trails. The clock stands at noon: no trail point is black then, so no draw
// is skipped. Each case runs three times; the mean, median and spread are reported.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "assets/embedded_assets.h"
#include "core/image_stretch.h"
#include "platform/gl/egl_surface.h"
#include "platform/gl/gl_device.h"
#include "platform/soft/soft_device.h"
#include "platform/soft/soft_raster.h"
#include "tools/render/light_frames.h"

namespace {

constexpr double kNoon = 43200;

std::string SpriteFile() {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "veloria-bench-glow-sprite.bmp";
  const std::string_view bytes = veloria::EmbeddedAsset("glow-sprite.bmp");
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// The trails have moved on for a while, so that their histories are full.
void DrawFrames(benchmark::State& state, veloria::d3d::DirectX8& root, int lastLight) {
  veloria::LightFrames scene(root, 0, SpriteFile(), 7, kNoon);
  if (scene.NoDevice()) {
    state.SkipWithError("no device");
    return;
  }
  for (int i = 0; i < 40; ++i) scene.Generate();
  scene.Draw(lastLight);  // the devices' first frame makes what later frames reuse
  // One generation pass a frame, as the scene window makes them.
  for (auto _ : state) {
    scene.Generate();
    benchmark::DoNotOptimize(scene.Draw(lastLight));
  }
}

void SoftFrame(benchmark::State& state) {
  const int lastLight = static_cast<int>(state.range(0)) - 1;
  auto root = veloria::soft::CreateSoftDirectX8({}, static_cast<int>(state.range(1)));
  DrawFrames(state, *root, lastLight);
  state.SetLabel(std::to_string(lastLight + 1) + " trails, 640 x 480, " + std::to_string(state.range(1)) + " threads");
}
BENCHMARK(SoftFrame)->ArgsProduct({{3, 15}, {1, 4}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on one thread with the SSE2 lanes, as on a processor without AVX2.
void SoftFrameSse2(benchmark::State& state) {
  veloria::soft::SetVectorLanes(veloria::soft::VectorLanes::Sse2);
  SoftFrame(state);
  veloria::soft::SetVectorLanes(veloria::soft::WidestVectorLanes());
}
BENCHMARK(SoftFrameSse2)->ArgsProduct({{3, 15}, {1}})->Unit(benchmark::kMillisecond)->UseRealTime();

void GlFrame(benchmark::State& state) {
  const int lastLight = static_cast<int>(state.range(0)) - 1;
  auto root = veloria::gl::CreateGlDirectX8(veloria::gl::CreateHeadlessSurface(), [](const veloria::Image&) {});
  if (!root) {
    state.SkipWithError("no GL 3.3 context");
    return;
  }
  DrawFrames(state, *root, lastLight);
  state.SetLabel(std::to_string(lastLight + 1) + " trails, 640 x 480, read back");
}
BENCHMARK(GlFrame)->Arg(3)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

veloria::Image PresentedFrame() {
  veloria::Image frame(640, 480);
  for (size_t i = 0; i < frame.rgb.size(); ++i) frame.rgb[i] = static_cast<std::uint8_t>(i * 7);
  return frame;
}

// What X11 Present does on the usual TrueColor visual: the stretch writes the window's words.
void StretchToWindow(benchmark::State& state) {
  const veloria::Image frame = PresentedFrame();
  std::vector<std::uint32_t> window(1280 * 720);
  veloria::Stretcher stretcher;
  for (auto _ : state) {
    stretcher.ToWords(frame, 1280, 720, window.data(), 1280);
    benchmark::DoNotOptimize(window.data());
  }
  state.SetLabel("software Present: 640 x 480 to 1280 x 720 words, bilinear");
}
BENCHMARK(StretchToWindow)->Unit(benchmark::kMillisecond);

// Into a 24-bit image, as for any other visual.
void StretchToImage(benchmark::State& state) {
  const veloria::Image frame = PresentedFrame();
  veloria::Image window(1280, 720);
  veloria::Stretcher stretcher;
  for (auto _ : state) {
    stretcher.ToImage(frame, window);
    benchmark::DoNotOptimize(window.rgb.data());
  }
  state.SetLabel("640 x 480 to a 1280 x 720 image, bilinear");
}
BENCHMARK(StretchToImage)->Unit(benchmark::kMillisecond);

void GeneratePass(benchmark::State& state) {
  auto root = veloria::soft::CreateSoftDirectX8({});
  veloria::LightFrames scene(*root, 0, SpriteFile(), 7, kNoon);
  for (auto _ : state) scene.Generate();
  state.SetLabel("15 trails");
}
BENCHMARK(GeneratePass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("LP_NUM_THREADS", "1", 0);  // llvmpipe on one core, unless the caller says otherwise
  // Three repetitions unless the command line asks for another number.
  std::vector<char*> arguments(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=3";
  bool given = false;
  for (int i = 1; i < argc; ++i) given |= std::string_view(argv[i]).starts_with("--benchmark_repetitions");
  if (!given) arguments.push_back(repetitions.data());
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  benchmark::AddCustomContext("LP_NUM_THREADS", std::getenv("LP_NUM_THREADS"));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
