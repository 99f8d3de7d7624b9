// One generation pass and the frame after it, as the scene window makes them, on the software
// device (3 and 15 trails, one and up to four threads, and on one thread with the SSE2 lanes; it
// samples only the new trail points) and on the GL device (headless, one llvmpipe thread, the
// frame read back so that it is finished), the stretch of a presented frame to a 1280 x 720 or 1920 x 1080 window (its
// words, or an image; also without AVX2) and of the scene's frames only where they are lit, the add of kept texels onto
// a frame's rows (SSE2, AVX2), the wide sampling of kept row pairs alone, and one generation pass over the fifteen
// trails. The clock stands at noon: no trail point is black then, so no draw is skipped. Each case runs three times;
// the mean, median and spread are reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "assets/embedded_assets.h"
#include "core/image_stretch.h"
#include "platform/d3d_common/texture_level.h"
#include "platform/gl/egl_surface.h"
#include "platform/gl/gl_device.h"
#include "platform/soft/kept_sampling.h"
#include "platform/soft/kept_texels.h"
#include "platform/soft/modulation.h"
#include "platform/soft/soft_device.h"
#include "platform/soft/vector_lanes.h"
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

// The same with every thread woken for every frame (a display so fast that no frame is in time),
// timed by the CPU of all threads together: what sharing a frame costs over drawing it on one.
void SoftFrameOnAllThreads(benchmark::State& state) {
  constexpr int kRefreshNoFrameMeets = 1'000'000;
  const int lastLight = static_cast<int>(state.range(0)) - 1, threads = static_cast<int>(state.range(1));
  auto root = veloria::soft::CreateSoftDirectX8({}, threads, kRefreshNoFrameMeets);
  DrawFrames(state, *root, lastLight);
  state.SetLabel(std::to_string(lastLight + 1) + " trails, 640 x 480, " + std::to_string(threads) + " threads");
}
BENCHMARK(SoftFrameOnAllThreads)
    ->ArgsProduct({{15}, {1, 2, 4}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The same frame drawn again and again: every triangle is kept, so what is measured is the clear,
// the queue and the add of kept texels alone.
void SoftFrameRedrawn(benchmark::State& state) {
  const int lastLight = static_cast<int>(state.range(0)) - 1;
  auto root = veloria::soft::CreateSoftDirectX8({}, 1);
  veloria::LightFrames scene(*root, 0, SpriteFile(), 7, kNoon);
  for (int i = 0; i < 40; ++i) scene.Generate();
  scene.Draw(lastLight);
  for (auto _ : state) benchmark::DoNotOptimize(scene.Draw(lastLight));
  state.SetLabel(std::to_string(lastLight + 1) + " trails, 640 x 480, 1 thread, all kept");
}
BENCHMARK(SoftFrameRedrawn)->Arg(3)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The windows the stretch is measured into (width, height), with AVX2 (1) where the processor has
// it and without (0).
void StretchSizes(benchmark::internal::Benchmark* benchmark) {
  for (const int avx2 : {1, 0}) benchmark->Args({1280, 720, avx2})->Args({1920, 1080, avx2});
}

// What X11 Present does on the usual TrueColor visual: the stretch writes the window's words.
void StretchToWindow(benchmark::State& state) {
  const veloria::Image frame = PresentedFrame();
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  std::vector<std::uint32_t> window(static_cast<size_t>(width) * static_cast<size_t>(height));
  veloria::Stretcher stretcher(state.range(2) != 0);
  for (auto _ : state) {
    stretcher.ToWords(frame, width, height, window.data(), width);
    benchmark::DoNotOptimize(window.data());
  }
  state.SetLabel("software Present: 640 x 480 to " + std::to_string(width) + " x " + std::to_string(height) +
                 " words, bilinear" + (state.range(2) ? "" : ", SSE2"));
}
BENCHMARK(StretchToWindow)->Apply(StretchSizes)->Unit(benchmark::kMillisecond);

// The stretch of the scene's own frames (3 or 15 trails, 60 frames after one another) to a
// 1280 x 720 window, each frame whole (0) or only where it or the window's last frame is lit (1), as
// the X11 present does.
void StretchSceneFrames(benchmark::State& state) {
  const int lastLight = static_cast<int>(state.range(0)) - 1;
  std::vector<veloria::Image> frames;
  {
    auto root =
        veloria::soft::CreateSoftDirectX8([&frames](const veloria::Image& frame) { frames.push_back(frame); }, 1);
    veloria::LightFrames scene(*root, 0, SpriteFile(), 7, kNoon);
    if (scene.NoDevice()) {
      state.SkipWithError("no device");
      return;
    }
    for (int i = 0; i < 40; ++i) scene.Generate();
    for (int i = 0; i < 60; ++i) {
      scene.Generate();
      scene.Draw(lastLight);
    }
  }
  if (frames.empty()) {
    state.SkipWithError("no frame presented");
    return;
  }
  constexpr int kWidth = 1280, kHeight = 720;
  std::vector<std::uint32_t> window(static_cast<size_t>(kWidth) * kHeight);
  veloria::Stretcher stretcher;
  veloria::StretchedRows held;
  // The share of the window's pixels within its rows' lit spans, and of those not black.
  double spanned = 0, lit = 0;
  for (const veloria::Image& frame : frames) {
    veloria::StretchedRows rows;
    stretcher.ToWordsWhereLit(frame, kWidth, kHeight, window.data(), kWidth, rows);
    for (const veloria::ColumnSpan& row : rows.rows()) spanned += row.end - row.first;
    lit +=
        static_cast<double>(std::count_if(window.begin(), window.end(), [](std::uint32_t word) { return word != 0; }));
  }
  state.counters["spanned"] = spanned / (static_cast<double>(frames.size()) * kWidth * kHeight);
  state.counters["lit"] = lit / (static_cast<double>(frames.size()) * kWidth * kHeight);
  size_t n = 0;
  for (auto _ : state) {
    const veloria::Image& frame = frames[n++ % frames.size()];
    if (state.range(1))
      benchmark::DoNotOptimize(stretcher.ToWordsWhereLit(frame, kWidth, kHeight, window.data(), kWidth, held));
    else
      stretcher.ToWords(frame, kWidth, kHeight, window.data(), kWidth);
    benchmark::DoNotOptimize(window.data());
  }
  state.SetLabel(std::to_string(lastLight + 1) + " trails' frames to 1280 x 720 words" +
                 (state.range(1) ? ", only where lit" : ", whole"));
}
BENCHMARK(StretchSceneFrames)->ArgsProduct({{3, 15}, {0, 1}})->Unit(benchmark::kMillisecond);

// Into a 24-bit image, as for any other visual.
void StretchToImage(benchmark::State& state) {
  const veloria::Image frame = PresentedFrame();
  veloria::Image window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  veloria::Stretcher stretcher(state.range(2) != 0);
  for (auto _ : state) {
    stretcher.ToImage(frame, window);
    benchmark::DoNotOptimize(window.rgb.data());
  }
  state.SetLabel("640 x 480 to a " + std::to_string(window.width) + " x " + std::to_string(window.height) +
                 " image, bilinear" + (state.range(2) ? "" : ", SSE2"));
}
BENCHMARK(StretchToImage)->Apply(StretchSizes)->Unit(benchmark::kMillisecond);

// The lanes of the case, where the processor has them (set back to the widest afterwards).
bool UseLanes(benchmark::State& state, veloria::soft::VectorLanes lanes) {
  veloria::soft::SetVectorLanes(lanes);
  if (veloria::soft::ChosenVectorLanes() == lanes) return true;
  state.SkipWithError("no such lanes here");
  return false;
}

// The add of kept texels times a colour onto the frame's rows, sixteen rows a call as a band draws a
// kept triangle, over the span lengths of the scene's kept rows (about exponential, 100 pixels on
// average, many at the frame's right edge) and colours as the trails fade.
void AddKeptRows(benchmark::State& state) {
  const auto lanes = static_cast<veloria::soft::VectorLanes>(state.range(0));
  if (!UseLanes(state, lanes)) return;
  constexpr int kWidth = 640, kHeight = 480, kBandRows = 16;
  std::mt19937 random(3);
  std::exponential_distribution<double> length(1.0 / 100);
  struct Band {
    int y;
    std::vector<veloria::soft::KeptRow> rows;
  };
  std::vector<Band> bands;
  veloria::Image frame(kWidth, kHeight);
  std::uint32_t bytes = 0;
  std::int64_t pixels = 0;
  for (int i = 0; i < 256; ++i) {
    Band& band = bands.emplace_back(Band{static_cast<int>(random() % (kHeight / kBandRows)) * kBandRows, {}});
    for (int r = 0; r < kBandRows; ++r) {
      const int count = std::clamp(static_cast<int>(length(random)) + 1, 1, kWidth);
      const int x =
          random() % 3 == 0 ? kWidth - count : static_cast<int>(random() % static_cast<unsigned>(kWidth - count + 1));
      band.rows.push_back(veloria::soft::KeptRow::Of(x, x + count - 1, bytes));
      bytes += static_cast<std::uint32_t>(count) * 3;
      pixels += count;
    }
  }
  std::vector<std::uint8_t> texels(bytes + veloria::soft::Modulation::kTexelSlack);
  for (auto& byte : texels) byte = static_cast<std::uint8_t>(random() >> 26);  // dim, as most of a glow is
  std::uniform_real_distribution<float> fade(0.0f, 1.0f);
  std::vector<veloria::soft::Modulation> colours;
  for (int i = 0; i < 64; ++i) {
    const float colour[3] = {fade(random), fade(random), fade(random)};
    colours.emplace_back(colour);
  }
  for (auto _ : state) {
    size_t k = 0;
    for (const Band& band : bands) {
      colours[k++ % colours.size()].AddRows(frame.at(0, band.y), kWidth, band.rows.data(), kBandRows, texels.data(),
                                            nullptr);
    }
    benchmark::DoNotOptimize(frame.rgb.data());
  }
  veloria::soft::SetVectorLanes(veloria::soft::WidestVectorLanes());
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetLabel(lanes == veloria::soft::VectorLanes::Avx2 ? "AVX2" : "SSE2");
}
BENCHMARK(AddKeptRows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A colour's tables and factors, made for every draw of a kept triangle (SSE2, AVX2).
void ModulationTables(benchmark::State& state) {
  const auto lanes = static_cast<veloria::soft::VectorLanes>(state.range(0));
  if (!UseLanes(state, lanes)) return;
  std::mt19937 random(5);
  std::uniform_real_distribution<float> fade(0.0f, 1.0f);
  std::vector<std::array<float, 3>> colours(256);
  for (auto& colour : colours) colour = {fade(random), fade(random), fade(random)};
  size_t k = 0;
  for (auto _ : state) {
    const auto& colour = colours[k++ % colours.size()];
    const float rgb[3] = {colour[0], colour[1], colour[2]};
    veloria::soft::Modulation modulation(rgb);
    benchmark::DoNotOptimize(modulation);
  }
  veloria::soft::SetVectorLanes(veloria::soft::WidestVectorLanes());
  state.SetLabel(lanes == veloria::soft::VectorLanes::Avx2 ? "AVX2" : "SSE2");
}
BENCHMARK(ModulationTables)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

void GeneratePass(benchmark::State& state) {
  auto root = veloria::soft::CreateSoftDirectX8({});
  veloria::LightFrames scene(*root, 0, SpriteFile(), 7, kNoon);
  for (auto _ : state) scene.Generate();
  state.SetLabel("15 trails");
}
BENCHMARK(GeneratePass)->Unit(benchmark::kMicrosecond);

// The wide trilinear sampling of a kept triangle's row pairs alone, over a 200 x 240 pixel patch of
// a 64 x 64 texture's mip chain: magnified everywhere (0.32 texels a pixel), or a perspective
// streak that goes from magnified to between levels 0 and 1 across each row, as the trails' do.
void SampleKeptBlocks(benchmark::State& state) {
  if (veloria::soft::WidestVectorLanes() != veloria::soft::VectorLanes::Avx2) {
    state.SkipWithError("no AVX2 here");
    return;
  }
  std::vector<veloria::d3d_common::TextureLevel> chain;
  std::mt19937 random(5);
  for (int size = 64; size >= 1; size /= 2) {
    veloria::d3d_common::TextureLevel level;
    level.width = level.height = size;
    level.bgra.resize(static_cast<size_t>(size) * size * 4);
    for (auto& byte : level.bgra) byte = static_cast<std::uint8_t>(random());
    veloria::d3d_common::PrepareForFiltering(level);
    chain.push_back(std::move(level));
  }
  veloria::soft::WideLevels levels{{}, static_cast<int>(chain.size()), 6, 6};
  for (size_t i = 0; i < chain.size(); ++i) levels.lanes[i] = chain[i].lanes.data();
  constexpr int kWidth = 200, kHeight = 240, kBlocksACall = 32;
  // 1/w falls from 1 to 1/6 across the streak (u/w and v/w with it), or stays 1.
  const bool streak = state.range(0) != 0;
  const double far = streak ? 1.0 / 6 : 1.0;
  const double qa = (far - 1.0) / kWidth, uqa = far / kWidth, vqb = 1.0 / kHeight;
  std::vector<std::uint8_t> rgb(2 * kWidth * 3 + 64);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; y += 2) {
      const double y0 = y, y1 = y + 1;
      const veloria::soft::PairPlanes planes{
          {qa, 1.0, {0.0, 0.0}}, {uqa, 0.0, {0.0, 0.0}}, {0.0, 0.0, {vqb * y0, vqb * y1}}};
      for (int x = 0; x < kWidth; x += 2 * kBlocksACall) {
        const int last = std::min(kWidth, x + 2 * kBlocksACall) - 1;
        const veloria::soft::PairTexels texels{rgb.data(), {0, kWidth * 3}, {x, x}, {last, last}};
        benchmark::DoNotOptimize(veloria::soft::SampleKeptBlocksAvx2(levels, planes, x, (last - x) / 2 + 1, texels));
      }
    }
    benchmark::DoNotOptimize(rgb.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetLabel(streak ? "perspective streak" : "magnified");
}
BENCHMARK(SampleKeptBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
