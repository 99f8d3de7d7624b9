#include "platform/soft/soft_device.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "platform/d3d_common/d3dx8_texture.h"
#include "platform/d3d_common/device_states.h"
#include "platform/d3d_common/fixed_function.h"
#include "platform/d3d_common/memory_texture.h"
#include "platform/soft/band_workers.h"
#include "platform/soft/kept_triangles.h"
#include "platform/soft/modulation.h"
#include "platform/soft/soft_raster.h"

namespace veloria::soft {
namespace {

using namespace d3d;
using d3d_common::MemoryTexture;
using d3d_common::StateKeepingDevice;
using d3d_common::VerticesFit;

constexpr std::uint32_t kDefaultBackBufferWidth = 640, kDefaultBackBufferHeight = 480;
constexpr std::uint32_t kLargestVertexBuffer = 64u << 20;

class SoftVertexBuffer final : public VertexBuffer {
 public:
  explicit SoftVertexBuffer(std::uint32_t length) : bytes_(std::make_shared<std::vector<std::uint8_t>>(length)) {}
  HRESULT Fill(std::uint32_t offset, std::uint32_t bytes, std::uint32_t, const void* data) override {
    // The offset is tested first so that the subtraction cannot wrap. In a buffer of 100 bytes,
    // offset 90 with 20 bytes is refused, as only 10 remain.
    if (!data || offset > bytes_->size() || bytes > bytes_->size() - offset) return D3DERR_INVALIDCALL;
    std::memcpy(bytes_->data() + offset, data, bytes);
    return D3D_OK;
  }
  // Shared with the device while bound, as Direct3D keeps a reference to a bound buffer.
  const std::shared_ptr<std::vector<std::uint8_t>>& Bytes() const { return bytes_; }

 private:
  std::shared_ptr<std::vector<std::uint8_t>> bytes_;
};

// Position times the world, view and projection matrices, as a row vector.
std::array<float, 4> Transform(const std::array<float, 4>& v, const D3DMATRIX& m) {
  // The fourth row is the translation, which counts in full for a position because its w starts as
  // 1.
  return {v[0] * m._11 + v[1] * m._21 + v[2] * m._31 + v[3] * m._41,
          v[0] * m._12 + v[1] * m._22 + v[2] * m._32 + v[3] * m._42,
          v[0] * m._13 + v[1] * m._23 + v[2] * m._33 + v[3] * m._43,
          v[0] * m._14 + v[1] * m._24 + v[2] * m._34 + v[3] * m._44};
}

// A texture that the device keeps alive while bound, as Direct3D does.
class SoftTexture final : public MemoryTexture, public std::enable_shared_from_this<SoftTexture> {
 public:
  using MemoryTexture::MemoryTexture;
};

// What the frame is asked to show, kept until the frame is needed and then drawn band by band.
struct Command {
  bool clear = false;
  std::uint8_t rgb[3] = {};  // the clear's colour
  std::shared_ptr<PreparedTriangle> triangle;
  std::shared_ptr<const std::vector<TextureLevel>> texture;  // the levels as they were at the draw
  // A kept triangle: the colour that its texels take, in the frame's list of them.
  static constexpr std::uint32_t kUnkept = ~0u;
  std::uint32_t colour = kUnkept;
};

// A command as the bands draw it, with the rows that it reaches, so that a band passes over those
// that miss it without touching their triangles: a kept triangle is a step for each triangle of its
// fan whose texels are kept, found once they are compacted.
struct BandStep {
  int first, end;
  const Command* command;
  KeptBlock kept{};  // none: bytes null
  const Modulation* colour = nullptr;
};

constexpr RowSpan kUntouched{std::numeric_limits<int>::max(), -1};

constexpr int kBandRows = 16;  // even: no 2 x 2 block is split

class SoftDevice final : public StateKeepingDevice {
 public:
  SoftDevice(std::uint32_t width, std::uint32_t height, FrameSink onPresent, int threads, int refreshHz)
      : frame_(static_cast<int>(width), static_cast<int>(height)),
        onPresent_(std::move(onPresent)),
        workers_(threads, DrawBudget(refreshHz)) {}

  HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t, std::uint32_t, D3DPOOL,
                             std::shared_ptr<VertexBuffer>& buffer) override {
    if (length == 0 || length > kLargestVertexBuffer) return D3DERR_INVALIDCALL;
    buffer = std::make_shared<SoftVertexBuffer>(length);
    return D3D_OK;
  }
  HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t,
                        D3DFORMAT format, D3DPOOL, std::shared_ptr<Texture>& texture) override {
    if (HRESULT hr = MemoryTexture::CheckShape(width, height, format); Failed(hr)) return hr;
    texture = std::make_shared<SoftTexture>(width, height, levels);
    return D3D_OK;
  }
  HRESULT Clear(std::uint32_t count, const D3DRECT* rects, std::uint32_t flags, D3DCOLOR colour, float,
                std::uint32_t) override {
    if (count != 0 || rects) return D3DERR_INVALIDCALL;  // the scene clears the whole frame only
    if (flags & D3DCLEAR_TARGET) {
      Command& clear = queue_.emplace_back();
      clear.clear = true;
      clear.rgb[0] = static_cast<std::uint8_t>(colour >> 16);
      clear.rgb[1] = static_cast<std::uint8_t>(colour >> 8);
      clear.rgb[2] = static_cast<std::uint8_t>(colour);
    }
    return D3D_OK;
  }
  HRESULT SetTexture(std::uint32_t stage, Texture* texture) override {
    if (stage >= 8) return D3DERR_INVALIDCALL;
    auto* soft = dynamic_cast<SoftTexture*>(texture);
    if (texture && !soft) return D3DERR_INVALIDCALL;
    if (stage == 0) texture_ = soft ? soft->shared_from_this() : nullptr;
    return D3D_OK;
  }
  HRESULT SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) override {
    auto* soft = dynamic_cast<SoftVertexBuffer*>(buffer);
    if (stream != 0 || (buffer && !soft)) return D3DERR_INVALIDCALL;
    stream_ = soft ? soft->Bytes() : nullptr;
    stride_ = stride;
    return D3D_OK;
  }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex, std::uint32_t primitiveCount) override {
    if (!CanDrawTriangles(type) || !stream_ || !VerticesFit(startVertex, primitiveCount, stride_, stream_->size()))
      return D3DERR_INVALIDCALL;
    if (States().DrawAddsNothing()) return D3D_OK;
    const std::vector<std::uint8_t>& bytes = *stream_;

    std::shared_ptr<const std::vector<TextureLevel>> levels = texture_ ? texture_->Levels() : nullptr;
    DrawState state = CurrentState();
    state.texture = levels.get();
    const size_t firstColour = colours_.size();
    for (std::uint32_t t = 0; t < primitiveCount; ++t) {
      ClipVertex triangle[3];
      for (std::uint32_t k = 0; k < 3; ++k) {
        float in[5];
        std::memcpy(in, &bytes[(static_cast<size_t>(startVertex) + 3 * t + k) * stride_], sizeof in);
        const std::array<float, 4> clip =
            Transform(Transform(Transform({in[0], in[1], in[2], 1.0f}, States().World()), States().View()), States().Projection());
        triangle[k] = {clip[0], clip[1], clip[2], clip[3], in[3], in[4]};
      }
      Command& draw = queue_.emplace_back();
      draw.texture = levels;
      if (Keepable(state) && (draw.triangle = kept_.Find(frame_, triangle, state, levels))) {
        draw.colour = ColourIndex(state.colour, firstColour);
        continue;
      }
      draw.triangle = std::make_shared<PreparedTriangle>(frame_, triangle, state);
    }
    return D3D_OK;
  }
  HRESULT Present() override {
    if (InScene()) return D3DERR_INVALIDCALL;
    DrawQueue();
    if (onPresent_) onPresent_(frame_);
    return D3D_OK;
  }

 private:
  // Each band of rows runs through the whole queue in order, so a pixel sees the same operations
  // in the same order whatever the number of threads.
  void DrawQueue() {
    const int bands = (frame_.height + kBandRows - 1) / kBandRows;
    const auto rowsOf = [this](int band) {
      return Rows{band * kBandRows, std::min(frame_.height, (band + 1) * kBandRows)};
    };
    kept_.SampleNew([&](const std::vector<PreparedTriangle*>& batch) {
      workers_.RunPart(bands, [&](int band) {
        const Rows rows = rowsOf(band);
        for (PreparedTriangle* triangle : batch) triangle->SampleKept(rows);
      });
    });
    PlanSteps();
    workers_.Run(bands, [this, &rowsOf](int band) {
      const Rows rows = rowsOf(band);
      DrawBand(rows);
    });
    queue_.clear();
    colours_.clear();
    steps_.clear();
    kept_.EndFrame();
  }

  // The colour's table for a draw's triangles, which share it; the draw of the same point's other
  // streak has the colour of the draw before it.
  std::uint32_t ColourIndex(const float (&colour)[3], size_t firstOfDraw) {
    if (colours_.size() == firstOfDraw) {
      if (colours_.empty() || !std::equal(colour, colour + 3, lastColour_)) {
        colours_.emplace_back(colour);
        std::copy(colour, colour + 3, lastColour_);
      }
    }
    return static_cast<std::uint32_t>(colours_.size() - 1);
  }

  void PlanSteps() {
    const int all = frame_.height;
    for (const Command& command : queue_) {
      if (command.colour == Command::kUnkept) {
        steps_.push_back({0, all, &command});
        continue;
      }
      for (const KeptTexels& kept : command.triangle->KeptParts())
        if (const KeptBlock block = kept.Block(); block.end > block.first)
          steps_.push_back({block.first, block.end, &command, block, &colours_[command.colour]});
    }
  }

  // The kept rows of the next step that reaches the band are asked for while a step is drawn.
  void DrawBand(const Rows& rows) {
    const size_t count = steps_.size();
    const auto reaching = [&](size_t from) {
      while (from < count && (steps_[from].first >= rows.end || steps_[from].end <= rows.first)) ++from;
      return from;
    };
    for (size_t step = reaching(0), next = count; step < count; step = next) {
      next = reaching(step + 1);
      if (next < count && steps_[next].kept.bytes) steps_[next].kept.PrefetchRows(rows);
      Draw(steps_[step], rows);
    }
  }

  void Draw(const BandStep& step, const Rows& rows) {
    if (step.kept.bytes) {
      step.kept.AddOnto(frame_, rows, *step.colour, touched_.data());
    } else if (step.command->clear) {
      Clear(rows, step.command->rgb);
    } else {
      step.command->triangle->Draw(frame_, rows);
      std::fill(touched_.begin() + rows.first, touched_.begin() + rows.end, RowSpan{0, frame_.width - 1});
    }
  }

  // Only the pixels that were touched since the row was last cleared to the same colour.
  void Clear(const Rows& rows, const std::uint8_t (&rgb)[3]) {
    for (int y = rows.first; y < rows.end; ++y) {
      std::array<std::uint8_t, 3>& cleared = clearedTo_[static_cast<size_t>(y)];
      RowSpan& touched = touched_[static_cast<size_t>(y)];
      const bool same = std::equal(rgb, rgb + 3, cleared.begin());
      const RowSpan span = same ? touched : RowSpan{0, frame_.width - 1};
      touched = kUntouched;
      std::copy(rgb, rgb + 3, cleared.begin());
      if (span.last < span.first) continue;
      std::uint8_t* row = frame_.at(span.first, y);
      const size_t bytes = static_cast<size_t>(span.last - span.first + 1) * 3;
      if (rgb[0] == rgb[1] && rgb[1] == rgb[2]) {
        std::memset(row, rgb[0], bytes);  // black, as the scene clears
      } else {
        for (size_t i = 0; i < bytes; i += 3) std::copy(rgb, rgb + 3, row + i);
      }
    }
  }

  // Leaves state.texture for the caller to set, as the caller must also hold the levels alive.
  DrawState CurrentState() const {
    DrawState state;
    States().VertexColour(state.colour);
    // Filters above linear, such as anisotropic, count as linear.
    state.magLinear = States().Stage0(D3DTSS_MAGFILTER) >= D3DTEXF_LINEAR;
    state.minLinear = States().Stage0(D3DTSS_MINFILTER) >= D3DTEXF_LINEAR;
    const std::uint32_t mip = States().Stage0(D3DTSS_MIPFILTER);
    state.mip = mip == D3DTEXF_NONE ? MipMode::None : mip == D3DTEXF_POINT ? MipMode::Point : MipMode::Linear;
    state.blend = States().Render(D3DRS_ALPHABLENDENABLE) != 0;
    state.sourceBlend = static_cast<D3DBLEND>(States().Render(D3DRS_SRCBLEND));
    state.destinationBlend = static_cast<D3DBLEND>(States().Render(D3DRS_DESTBLEND));
    state.cull = static_cast<D3DCULL>(States().Render(D3DRS_CULLMODE));
    return state;
  }

  Image frame_;
  FrameSink onPresent_;
  BandWorkers workers_;
  std::vector<Command> queue_;
  std::vector<Modulation> colours_;  // of the queue's kept triangles
  float lastColour_[3] = {};         // of colours_.back()
  std::vector<BandStep> steps_;      // the queue's, while it is drawn
  // Each row holds the colour it was last cleared to but for its touched pixels (the frame starts black).
  std::vector<std::array<std::uint8_t, 3>> clearedTo_ =
      std::vector<std::array<std::uint8_t, 3>>(static_cast<size_t>(frame_.height));
  std::vector<RowSpan> touched_ = std::vector<RowSpan>(static_cast<size_t>(frame_.height), kUntouched);
  KeptTriangles kept_;
  std::shared_ptr<SoftTexture> texture_;
  std::shared_ptr<const std::vector<std::uint8_t>> stream_;
  std::uint32_t stride_ = 0;
};

class SoftDirect3D8 final : public Direct3D8 {
 public:
  SoftDirect3D8(FrameSink onPresent, int threads, int refreshHz)
      : onPresent_(std::move(onPresent)), threads_(threads), refreshHz_(refreshHz) {}
  HRESULT GetAdapterDisplayMode(std::uint32_t adapter, D3DDISPLAYMODE& mode) override {
    if (adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
    mode = {kDefaultBackBufferWidth, kDefaultBackBufferHeight, 60, D3DFMT_X8R8G8B8};
    return D3D_OK;
  }
  HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE, WindowHandle, std::uint32_t, D3DPRESENT_PARAMETERS& p,
                       std::shared_ptr<Device>& device) override {
    if (adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
    const std::uint32_t width = p.BackBufferWidth ? p.BackBufferWidth : kDefaultBackBufferWidth;
    const std::uint32_t height = p.BackBufferHeight ? p.BackBufferHeight : kDefaultBackBufferHeight;
    if (width > 8192 || height > 8192) return D3DERR_INVALIDCALL;
    device = std::make_shared<SoftDevice>(width, height, onPresent_, threads_, refreshHz_);
    return D3D_OK;
  }

 private:
  FrameSink onPresent_;
  int threads_, refreshHz_;
};

class SoftDirectX8 final : public DirectX8 {
 public:
  SoftDirectX8(FrameSink onPresent, int threads, int refreshHz)
      : onPresent_(std::move(onPresent)), threads_(threads), refreshHz_(refreshHz) {}
  std::shared_ptr<Direct3D8> Direct3DCreate() override {
    return std::make_shared<SoftDirect3D8>(onPresent_, threads_, refreshHz_);
  }
  std::shared_ptr<D3DX8> CreateD3DX() override { return CreateD3DX8(); }

 private:
  FrameSink onPresent_;
  int threads_, refreshHz_;
};

}  // namespace

std::shared_ptr<DirectX8> CreateSoftDirectX8(FrameSink onPresent, int threads, int refreshHz) {
  if (threads <= 0) threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  return std::make_shared<SoftDirectX8>(std::move(onPresent), threads, refreshHz);
}

}  // namespace veloria::soft
