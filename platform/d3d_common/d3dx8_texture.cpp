/*
 * Turns the bytes of a BMP into a filled texture. The file entry point only reads the bytes and
 * passes them to the in-memory one, which settles format, size and level count, then alternates
 * between scaling the picture and writing it with FillLevel, from the largest level down. Scaling
 * takes its weights from TriangleTaps and applies them in Resample. The loader keeps no state
 * between calls, and the caller's texture pointer is set only after every step has succeeded.
 */
#include "platform/d3d_common/d3dx8_texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace veloria::d3d {
namespace {

// Texture files are small pictures; a larger file (or a link to an endless device) is refused.
constexpr std::size_t kMaxFileBytes = 1024 * 1024;

// Weights of the source pixels that make one destination pixel along one axis.
struct Tap {
  // Index of the source pixel that the first weight belongs to; it can be negative at the left or
  // top edge, so readers clamp it.
  int first = 0;
  std::vector<float> weights;
};

// Centres each destination pixel on the source axis and weighs the source pixels around it by
// distance. From 4 pixels to 2, scale and radius are 2 and pixel 0 has its centre at 0.5: pixels
// -1 to 2 weigh 0.25, 0.75, 0.75, 0.25, which divided by their total of 2 gives 0.125, 0.375,
// 0.375, 0.125.
std::vector<Tap> TriangleTaps(int sourceSize, int destinationSize) {
  const double scale = static_cast<double>(sourceSize) / destinationSize;
  // When enlarging, the scale is below 1; a radius of at least 1 keeps a source pixel within reach
  // of every centre, so the total below is never 0.
  const double radius = std::max(1.0, scale);
  std::vector<Tap> taps(static_cast<size_t>(destinationSize));
  for (int d = 0; d < destinationSize; ++d) {
    const double centre = (d + 0.5) * scale - 0.5;
    Tap& tap = taps[static_cast<size_t>(d)];
    // The floor plus 1 here and the ceiling minus 1 below leave out pixels exactly one radius
    // away, whose weight would be 0.
    tap.first = static_cast<int>(std::floor(centre - radius)) + 1;
    const int last = static_cast<int>(std::ceil(centre + radius)) - 1;
    double total = 0;
    std::vector<double> weights;
    for (int s = tap.first; s <= last; ++s) {
      const double w = std::max(0.0, 1.0 - std::fabs(s - centre) / radius);
      weights.push_back(w);
      total += w;
    }
    // Dividing by the total makes the weights sum to 1, so an area of one colour keeps its
    // brightness.
    for (double w : weights) tap.weights.push_back(static_cast<float>(w / total));
  }
  return taps;
}

// One axis at a time: rows first (into floats), then columns.
Image Resample(const Image& source, int width, int height) {
  const std::vector<Tap> across = TriangleTaps(source.width, width);
  const std::vector<Tap> down = TriangleTaps(source.height, height);
  // Taps may reach past the picture; clamping the index repeats the edge pixel there.
  auto clampX = [&](int x) { return std::clamp(x, 0, source.width - 1); };
  auto clampY = [&](int y) { return std::clamp(y, 0, source.height - 1); };
  // Holds the picture at its new width but still its old height, three floats a pixel; staying in
  // floats avoids rounding twice.
  std::vector<float> rows(static_cast<size_t>(width) * source.height * 3);
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Tap& tap = across[static_cast<size_t>(x)];
      float sum[3] = {};
      for (size_t k = 0; k < tap.weights.size(); ++k) {
        const std::uint8_t* p = source.at(clampX(tap.first + static_cast<int>(k)), y);
        for (int c = 0; c < 3; ++c) sum[c] += tap.weights[k] * p[c];
      }
      std::copy(sum, sum + 3, &rows[(static_cast<size_t>(y) * width + x) * 3]);
    }
  }
  Image out(width, height);
  for (int y = 0; y < height; ++y) {
    const Tap& tap = down[static_cast<size_t>(y)];
    for (int x = 0; x < width; ++x) {
      float sum[3] = {};
      for (size_t k = 0; k < tap.weights.size(); ++k) {
        const float* p = &rows[(static_cast<size_t>(clampY(tap.first + static_cast<int>(k))) * width + x) * 3];
        for (int c = 0; c < 3; ++c) sum[c] += tap.weights[k] * p[c];
      }
      std::uint8_t* q = out.at(x, y);
      // Rounds to the nearest value; the clamp catches float error just outside 0 to 255 before
      // the cast to a byte.
      for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[c]), 0l, 255l));
    }
  }
  return out;
}

// Resamples with a triangle (tent) filter as wide as the scale factor, at least one source pixel;
// the edges are extended.
Image ScaleWithTriangleFilter(const Image& source, int width, int height) {
  // Only saves work: at equal size each tap would be a single weight of 1.
  if (source.width == width && source.height == height) return source;
  return Resample(source, width, height);
}

// Counts halvings of the longer side down to 1, plus the top level: 256 x 64 gives 9.
int LevelsOfFullChain(std::uint32_t width, std::uint32_t height) {
  int levels = 1;
  for (std::uint32_t size = std::max(width, height); size > 1; size /= 2) ++levels;
  return levels;
}

// Texels as A8R8G8B8 in memory order: blue, green, red, alpha.
HRESULT FillLevel(Texture& texture, std::uint32_t level, const Image& image, D3DCOLOR colourKey) {
  D3DLOCKED_RECT locked{};
  if (HRESULT hr = texture.LockRect(level, locked, 0); Failed(hr)) return hr;
  for (int y = 0; y < image.height; ++y) {
    // Rows are stepped by the device's pitch, which may be larger than 4 bytes times the width.
    auto* row = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.at(x, y);
      const D3DCOLOR argb = 0xFF000000u | static_cast<D3DCOLOR>(p[0]) << 16 | static_cast<D3DCOLOR>(p[1]) << 8 | p[2];
      // A key of 0 turns keying off. The comparison includes the alpha of 0xFF set above, so a key
      // with another alpha matches nothing. It runs after scaling, so a texel blended from key and
      // picture colours stays opaque; a match becomes 0, transparent black.
      const D3DCOLOR texel = colourKey != 0 && argb == colourKey ? 0u : argb;
      std::memcpy(row + 4 * x, &texel, 4);
    }
  }
  return texture.UnlockRect(level);
}

class TextureLoader final : public D3DX8 {
 public:
  HRESULT CreateTextureFromFileEx(Device& device, const std::string& file, std::uint32_t width,
                                  std::uint32_t height, std::uint32_t mipLevels, std::uint32_t usage,
                                  D3DFORMAT format, D3DPOOL pool, std::uint32_t filter, std::uint32_t mipFilter,
                                  D3DCOLOR colourKey, std::shared_ptr<Texture>& texture) override {
    const std::optional<std::string> bytes = ReadRegularFile(file, kMaxFileBytes);
    if (!bytes) return D3DERR_NOTAVAILABLE;
    return CreateTextureFromFileInMemoryEx(device, *bytes, width, height, mipLevels, usage, format, pool, filter,
                                           mipFilter, colourKey, texture);
  }

  HRESULT CreateTextureFromFileInMemoryEx(Device& device, std::string_view data, std::uint32_t width,
                                          std::uint32_t height, std::uint32_t mipLevels, std::uint32_t usage,
                                          D3DFORMAT format, D3DPOOL pool, std::uint32_t /*filter*/,
                                          std::uint32_t /*mipFilter*/, D3DCOLOR colourKey,
                                          std::shared_ptr<Texture>& texture) override {
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return D3DERR_INVALIDCALL;
    const std::optional<Image> picture = DecodeBmp(data);
    if (!picture) return D3DXERR_INVALIDDATA;
    // Zero or D3DX_DEFAULT takes the picture's own size, unrounded. The limit below comes after
    // this step so that it also covers sizes taken from the picture.
    if (width == 0 || width == D3DX_DEFAULT) width = static_cast<std::uint32_t>(picture->width);
    if (height == 0 || height == D3DX_DEFAULT) height = static_cast<std::uint32_t>(picture->height);
    if (width > 4096 || height > 4096) return D3DERR_INVALIDCALL;
    const int fullChain = LevelsOfFullChain(width, height);
    // A request beyond the full chain is cut to it: for 256 x 64, 4 stays 4 and 20 becomes 9.
    const int levels = mipLevels == 0 || mipLevels == D3DX_DEFAULT ? fullChain
                                                                   : std::min<int>(fullChain, static_cast<int>(mipLevels));

    // A default-pool texture need not be lockable (it lives on the graphics card; Wine's refuses
    // LockRect): fill a system-memory texture and let the device copy it over with UpdateTexture.
    const D3DPOOL fillPool = pool == D3DPOOL_DEFAULT ? D3DPOOL_SYSTEMMEM : pool;
    std::shared_ptr<Texture> filled;
    if (HRESULT hr = device.CreateTexture(width, height, static_cast<std::uint32_t>(levels), 0, format, fillPool, filled);
        Failed(hr))
      return hr;
    Image level = ScaleWithTriangleFilter(*picture, static_cast<int>(width), static_cast<int>(height));
    for (int i = 0; i < levels; ++i) {
      // Halves the level above, with each side stopping at 1, so 4 x 1 is followed by 2 x 1 and 1
      // x 1. These must equal the sizes the device gave its levels, since FillLevel writes by the
      // image's size.
      if (i > 0) level = ScaleWithTriangleFilter(level, std::max(1, level.width / 2), std::max(1, level.height / 2));
      if (HRESULT hr = FillLevel(*filled, static_cast<std::uint32_t>(i), level, colourKey); Failed(hr)) return hr;
    }
    if (pool != D3DPOOL_DEFAULT) {
      texture = std::move(filled);
      return D3D_OK;
    }
    std::shared_ptr<Texture> resident;
    // Same size, level count and format as the filled texture, as UpdateTexture requires; the
    // caller's usage applies to this one.
    if (HRESULT hr = device.CreateTexture(width, height, static_cast<std::uint32_t>(levels), usage, format, pool, resident);
        Failed(hr))
      return hr;
    if (HRESULT hr = device.UpdateTexture(*filled, *resident); Failed(hr)) return hr;
    texture = std::move(resident);
    return D3D_OK;
  }
};

}  // namespace

std::shared_ptr<D3DX8> CreateD3DX8() { return std::make_shared<TextureLoader>(); }

}  // namespace veloria::d3d
