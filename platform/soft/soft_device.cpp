#include "platform/soft/soft_device.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/soft/d3dx8_texture.h"
#include "platform/soft/soft_raster.h"

namespace veloria::soft {
namespace {

using namespace d3d;

constexpr std::uint32_t kDefaultBackBufferWidth = 640, kDefaultBackBufferHeight = 480;
constexpr std::uint32_t kPositionTexture = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr std::uint32_t kPositionTextureBytes = 20;

bool PowerOfTwo(std::uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

class SoftVertexBuffer final : public VertexBuffer {
 public:
  explicit SoftVertexBuffer(std::uint32_t length) : bytes_(std::make_shared<std::vector<std::uint8_t>>(length)) {}
  HRESULT Fill(std::uint32_t offset, std::uint32_t bytes, std::uint32_t, const void* data) override {
    if (!data || offset > bytes_->size() || bytes > bytes_->size() - offset) return D3DERR_INVALIDCALL;
    std::memcpy(bytes_->data() + offset, data, bytes);
    return D3D_OK;
  }
  // Shared with the device while bound, as Direct3D keeps a reference to a bound buffer.
  const std::shared_ptr<std::vector<std::uint8_t>>& Bytes() const { return bytes_; }

 private:
  std::shared_ptr<std::vector<std::uint8_t>> bytes_;
};

class SoftTexture final : public Texture {
 public:
  SoftTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels)
      : levels_(std::make_shared<std::vector<TextureLevel>>()) {
    for (std::uint32_t i = 0; i < levels; ++i) {
      TextureLevel level;
      level.width = static_cast<int>(std::max(1u, width >> i));
      level.height = static_cast<int>(std::max(1u, height >> i));
      level.bgra.assign(static_cast<size_t>(level.width) * level.height * 4, 0);
      levels_->push_back(std::move(level));
    }
  }
  std::uint32_t GetLevelCount() override { return static_cast<std::uint32_t>(levels_->size()); }
  HRESULT LockRect(std::uint32_t level, D3DLOCKED_RECT& locked, std::uint32_t) override {
    if (level >= levels_->size()) return D3DERR_INVALIDCALL;
    locked.Pitch = (*levels_)[level].width * 4;
    locked.pBits = (*levels_)[level].bgra.data();
    return D3D_OK;
  }
  HRESULT UnlockRect(std::uint32_t level) override { return level < levels_->size() ? D3D_OK : D3DERR_INVALIDCALL; }
  // Shared with the device while bound.
  const std::shared_ptr<std::vector<TextureLevel>>& Levels() const { return levels_; }

 private:
  std::shared_ptr<std::vector<TextureLevel>> levels_;
};

std::uint32_t FullChain(std::uint32_t width, std::uint32_t height) {
  std::uint32_t levels = 1;
  for (std::uint32_t size = std::max(width, height); size > 1; size /= 2) ++levels;
  return levels;
}

// Position times the world, view and projection matrices, as a row vector.
std::array<float, 4> Transform(const std::array<float, 4>& v, const D3DMATRIX& m) {
  return {v[0] * m._11 + v[1] * m._21 + v[2] * m._31 + v[3] * m._41,
          v[0] * m._12 + v[1] * m._22 + v[2] * m._32 + v[3] * m._42,
          v[0] * m._13 + v[1] * m._23 + v[2] * m._33 + v[3] * m._43,
          v[0] * m._14 + v[1] * m._24 + v[2] * m._34 + v[3] * m._44};
}

class SoftDevice final : public Device {
 public:
  SoftDevice(std::uint32_t width, std::uint32_t height, FrameSink onPresent)
      : frame_(static_cast<int>(width), static_cast<int>(height)), onPresent_(std::move(onPresent)) {
    renderStates_.fill(0);
    renderStates_[D3DRS_ZENABLE] = 1;
    renderStates_[D3DRS_ZWRITEENABLE] = 1;
    renderStates_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    renderStates_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    renderStates_[D3DRS_CULLMODE] = D3DCULL_CCW;
    renderStates_[D3DRS_LIGHTING] = 1;
    stageStates_.fill(0);
    stageStates_[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
    stageStates_[D3DTSS_MINFILTER] = D3DTEXF_POINT;
    stageStates_[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
  }

  HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) override {
    if (state >= renderStates_.size()) return D3DERR_INVALIDCALL;
    renderStates_[state] = value;
    return D3D_OK;
  }
  HRESULT SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value) override {
    if (stage >= 8 || type >= stageStates_.size()) return D3DERR_INVALIDCALL;
    if (stage == 0) stageStates_[type] = value;  // only stage 0 takes part in drawing
    return D3D_OK;
  }
  HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t, std::uint32_t, D3DPOOL,
                             std::shared_ptr<VertexBuffer>& buffer) override {
    if (length == 0) return D3DERR_INVALIDCALL;
    buffer = std::make_shared<SoftVertexBuffer>(length);
    return D3D_OK;
  }
  HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t,
                        D3DFORMAT format, D3DPOOL, std::shared_ptr<Texture>& texture) override {
    if (!PowerOfTwo(width) || !PowerOfTwo(height) || width > 4096 || height > 4096) return D3DERR_INVALIDCALL;
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return D3DERR_INVALIDCALL;
    const std::uint32_t full = FullChain(width, height);
    texture = std::make_shared<SoftTexture>(width, height, levels == 0 ? full : std::min(levels, full));
    return D3D_OK;
  }
  HRESULT UpdateTexture(Texture& source, Texture& destination) override {
    auto* from = dynamic_cast<SoftTexture*>(&source);
    auto* to = dynamic_cast<SoftTexture*>(&destination);
    if (!from || !to) return D3DERR_INVALIDCALL;
    const std::vector<TextureLevel>& a = *from->Levels();
    std::vector<TextureLevel>& b = *to->Levels();
    if (a.size() != b.size()) return D3DERR_INVALIDCALL;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].width != b[i].width || a[i].height != b[i].height) return D3DERR_INVALIDCALL;
    }
    b = a;
    return D3D_OK;
  }
  HRESULT Clear(std::uint32_t count, const D3DRECT* rects, std::uint32_t flags, D3DCOLOR colour, float,
                std::uint32_t) override {
    if (count != 0 || rects) return D3DERR_INVALIDCALL;  // the scene clears the whole frame only
    if (flags & D3DCLEAR_TARGET) {
      const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                                   static_cast<std::uint8_t>(colour)};
      for (size_t i = 0; i < frame_.rgb.size(); i += 3) std::copy(rgb, rgb + 3, &frame_.rgb[i]);
    }
    return D3D_OK;
  }
  HRESULT BeginScene() override {
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
  }
  HRESULT EndScene() override {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
  }
  HRESULT SetTexture(std::uint32_t stage, Texture* texture) override {
    if (stage >= 8) return D3DERR_INVALIDCALL;
    auto* soft = dynamic_cast<SoftTexture*>(texture);
    if (texture && !soft) return D3DERR_INVALIDCALL;
    if (stage == 0) texture_ = soft ? soft->Levels() : nullptr;
    return D3D_OK;
  }
  HRESULT SetMaterial(const D3DMATERIAL8& material) override {
    material_ = material;
    return D3D_OK;
  }
  HRESULT SetVertexShader(std::uint32_t fvf) override {
    if (fvf != kPositionTexture) return D3DERR_INVALIDCALL;  // the one vertex format the scene draws
    fvf_ = fvf;
    return D3D_OK;
  }
  HRESULT SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) override {
    auto* soft = dynamic_cast<SoftVertexBuffer*>(buffer);
    if (stream != 0 || (buffer && !soft)) return D3DERR_INVALIDCALL;
    stream_ = soft ? soft->Bytes() : nullptr;
    stride_ = stride;
    return D3D_OK;
  }
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX& matrix) override {
    const D3DMATRIX* m = TransformOf(type);
    if (!m) return D3DERR_INVALIDCALL;
    matrix = *m;
    return D3D_OK;
  }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) override {
    D3DMATRIX* m = TransformOf(type);
    if (!m) return D3DERR_INVALIDCALL;
    *m = matrix;
    return D3D_OK;
  }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex, std::uint32_t primitiveCount) override {
    if (type != D3DPT_TRIANGLELIST || !inScene_ || !stream_ || fvf_ != kPositionTexture ||
        stride_ < kPositionTextureBytes)
      return D3DERR_INVALIDCALL;
    const std::vector<std::uint8_t>& bytes = *stream_;
    const std::uint64_t end = (static_cast<std::uint64_t>(startVertex) + 3ull * primitiveCount) * stride_;
    if (end > bytes.size() + stride_ - kPositionTextureBytes) return D3DERR_INVALIDCALL;

    const DrawState state = CurrentState();
    for (std::uint32_t t = 0; t < primitiveCount; ++t) {
      ClipVertex triangle[3];
      for (std::uint32_t k = 0; k < 3; ++k) {
        float in[5];
        std::memcpy(in, &bytes[(static_cast<size_t>(startVertex) + 3 * t + k) * stride_], sizeof in);
        const std::array<float, 4> clip =
            Transform(Transform(Transform({in[0], in[1], in[2], 1.0f}, world_), view_), projection_);
        triangle[k] = {clip[0], clip[1], clip[2], clip[3], in[3], in[4]};
      }
      DrawTriangle(frame_, triangle, state);
    }
    return D3D_OK;
  }
  HRESULT Present() override {
    if (inScene_) return D3DERR_INVALIDCALL;
    if (onPresent_) onPresent_(frame_);
    return D3D_OK;
  }

 private:
  D3DMATRIX* TransformOf(D3DTRANSFORMSTATETYPE type) {
    switch (type) {
      case D3DTS_WORLD: return &world_;
      case D3DTS_VIEW: return &view_;
      case D3DTS_PROJECTION: return &projection_;
    }
    return nullptr;
  }

  // Lighting with no lights: the material's emissive colour plus the ambient light times the
  // material's ambient colour; alpha from the diffuse colour. Without lighting the vertex has no
  // colour of its own and is white.
  DrawState CurrentState() const {
    DrawState state;
    if (renderStates_[D3DRS_LIGHTING]) {
      const D3DCOLOR ambient = renderStates_[D3DRS_AMBIENT];
      const float light[3] = {static_cast<float>((ambient >> 16) & 0xFF) / 255.0f,
                              static_cast<float>((ambient >> 8) & 0xFF) / 255.0f,
                              static_cast<float>(ambient & 0xFF) / 255.0f};
      const D3DCOLORVALUE& e = material_.Emissive;
      const D3DCOLORVALUE& a = material_.Ambient;
      state.colour[0] = std::clamp(e.r + light[0] * a.r, 0.0f, 1.0f);
      state.colour[1] = std::clamp(e.g + light[1] * a.g, 0.0f, 1.0f);
      state.colour[2] = std::clamp(e.b + light[2] * a.b, 0.0f, 1.0f);
      state.colour[3] = std::clamp(material_.Diffuse.a, 0.0f, 1.0f);
    }
    state.texture = texture_.get();
    state.magLinear = stageStates_[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR;
    state.minLinear = stageStates_[D3DTSS_MINFILTER] >= D3DTEXF_LINEAR;
    const std::uint32_t mip = stageStates_[D3DTSS_MIPFILTER];
    state.mip = mip == D3DTEXF_NONE ? MipMode::None : mip == D3DTEXF_POINT ? MipMode::Point : MipMode::Linear;
    state.blend = renderStates_[D3DRS_ALPHABLENDENABLE] != 0;
    state.sourceBlend = static_cast<D3DBLEND>(renderStates_[D3DRS_SRCBLEND]);
    state.destinationBlend = static_cast<D3DBLEND>(renderStates_[D3DRS_DESTBLEND]);
    state.cull = static_cast<D3DCULL>(renderStates_[D3DRS_CULLMODE]);
    return state;
  }

  Image frame_;
  FrameSink onPresent_;
  std::array<std::uint32_t, 256> renderStates_{};
  std::array<std::uint32_t, 32> stageStates_{};
  D3DMATRIX world_ = kIdentity, view_ = kIdentity, projection_ = kIdentity;
  D3DMATERIAL8 material_{};
  std::shared_ptr<const std::vector<TextureLevel>> texture_;
  std::shared_ptr<const std::vector<std::uint8_t>> stream_;
  std::uint32_t stride_ = 0, fvf_ = 0;
  bool inScene_ = false;
};

class SoftDirect3D8 final : public Direct3D8 {
 public:
  explicit SoftDirect3D8(FrameSink onPresent) : onPresent_(std::move(onPresent)) {}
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
    device = std::make_shared<SoftDevice>(width, height, onPresent_);
    return D3D_OK;
  }

 private:
  FrameSink onPresent_;
};

class SoftDirectX8 final : public DirectX8 {
 public:
  explicit SoftDirectX8(FrameSink onPresent) : onPresent_(std::move(onPresent)) {}
  std::shared_ptr<Direct3D8> Direct3DCreate() override { return std::make_shared<SoftDirect3D8>(onPresent_); }
  std::shared_ptr<D3DX8> CreateD3DX() override { return CreateD3DX8(); }

 private:
  FrameSink onPresent_;
};

}  // namespace

std::shared_ptr<DirectX8> CreateSoftDirectX8(FrameSink onPresent) {
  return std::make_shared<SoftDirectX8>(std::move(onPresent));
}

}  // namespace veloria::soft
