// veloria-render: draws frames of the light scene on the software device into PNG files.
//   veloria-render --out DIR [--lights N] [--frames F] [--seed S] [--clock HH:MM:SS]
// N is the index of the last trail drawn (LightCount, default 2); S seeds the generator; the clock
// is the time of day that the colours follow, 10 ms later each frame. One generation pass of all
// fifteen trails runs between frames. The same arguments give the same files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "assets/embedded_assets.h"
#include "platform/soft/soft_device.h"
#include "tools/render/light_frames.h"
#include "tools/render/png_file.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  std::string out;
  int lights = 2;
  int frames = 1;
  double seed = 0;
  double clock = 12 * 3600;
};

std::optional<long long> WholeNumber(std::string_view text) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  long long value = 0;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return text[0] == '-' ? -value : value;
}

// HH:MM:SS, each part a whole number in range.
std::optional<double> TimeOfDay(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  const auto h = WholeNumber(text.substr(0, 2)), m = WholeNumber(text.substr(3, 2)), s = WholeNumber(text.substr(6, 2));
  if (!h || !m || !s || *h < 0 || *h > 23 || *m < 0 || *m > 59 || *s < 0 || *s > 59) return std::nullopt;
  return static_cast<double>(*h * 3600 + *m * 60 + *s);
}

std::optional<Options> Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; i += 2) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) return std::nullopt;
    const std::string_view value = argv[i + 1];
    if (name == "--out") {
      o.out = value;
    } else if (name == "--clock") {
      const auto t = TimeOfDay(value);
      if (!t) return std::nullopt;
      o.clock = *t;
    } else {
      const auto n = WholeNumber(value);
      if (!n) return std::nullopt;
      if (name == "--lights" && *n >= -32768 && *n <= 32767) o.lights = static_cast<int>(*n);
      else if (name == "--frames" && *n >= 1 && *n <= 100000) o.frames = static_cast<int>(*n);
      else if (name == "--seed") o.seed = static_cast<double>(*n);
      else return std::nullopt;
    }
  }
  if (o.out.empty()) return std::nullopt;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = Parse(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: veloria-render --out DIR [--lights N] [--frames F] [--seed S] [--clock HH:MM:SS]\n");
    return 2;
  }
  std::error_code error;
  fs::create_directories(options->out, error);
  // The texture is made from a file, as in the scene: the sprite goes into the output folder for
  // the run and is removed afterwards.
  const fs::path sprite = fs::path(options->out) / ".glow-sprite.bmp";
  {
    const std::string_view bytes = veloria::EmbeddedAsset("glow-sprite.bmp");
    std::ofstream file(sprite, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      std::fprintf(stderr, "veloria-render: cannot write into %s\n", options->out.c_str());
      return 1;
    }
  }
  veloria::Image presented;
  auto root = veloria::soft::CreateSoftDirectX8([&](const veloria::Image& frame) { presented = frame; });
  int status = 0;
  {
    veloria::LightFrames scene(*root, 0, sprite.string(), options->seed, options->clock);
    for (int f = 0; f < options->frames && status == 0; ++f) {
      if (f > 0) scene.Generate();
      scene.Draw(options->lights);
      char name[32];
      std::snprintf(name, sizeof name, "frame-%04d.png", f);
      if (!veloria::WritePng((fs::path(options->out) / name).string(), presented)) {
        std::fprintf(stderr, "veloria-render: cannot write %s\n", name);
        status = 1;
      }
    }
  }
  fs::remove(sprite, error);
  return status;
}
