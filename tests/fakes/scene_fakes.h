// Test doubles for the light trail: a random source that the test scripts (the clock is the null
// platform's), and a device that records every call, answers as the test says and can pass the
// drawing on.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "platform/d3d8.h"
#include "platform/null/null_clock.h"

namespace veloria::testing {

class ScriptedRandom final : public RandomSource {
 public:
  std::deque<double> values;  // drawn in order; 0.5 once they run out
  int drawn = 0;
  double Next() override {
    ++drawn;
    if (values.empty()) return 0.5;
    const double v = values.front();
    values.pop_front();
    return v;
  }
};

struct DeviceCall {
  std::string name;
  d3d::D3DMATRIX matrix{};            // SetTransform, GetTransform
  d3d::D3DMATERIAL8 material{};       // SetMaterial
  std::uint32_t a = 0, b = 0, c = 0;  // SetTexture: the stage, and 1 when a texture is bound
};

// Records the calls; the call named failOn fails (the failOnCount-th time it is made). Calls go on
// to the device behind, when there is one, unless a SetTransform's _14 has the dropped sign.
class RecordingDevice final : public d3d::Device {
 public:
  explicit RecordingDevice(std::shared_ptr<d3d::Device> behind = nullptr) : behind_(std::move(behind)) {}

  std::vector<DeviceCall> calls;
  std::string failOn;
  int failOnCount = 1;
  float dropPassWithStreak = 0;  // +15 or -15: draws under that world transform are not passed on
  std::vector<std::uint8_t> filled;

  int Count(const std::string& name) const {
    int n = 0;
    for (const DeviceCall& call : calls) n += call.name == name;
    return n;
  }

  d3d::HRESULT SetRenderState(d3d::D3DRENDERSTATETYPE s, std::uint32_t v) override {
    return Record({"SetRenderState", {}, {}, s, v}, [&] { return behind_->SetRenderState(s, v); });
  }
  d3d::HRESULT SetTextureStageState(std::uint32_t stage, d3d::D3DTEXTURESTAGESTATETYPE t, std::uint32_t v) override {
    return Record({"SetTextureStageState", {}, {}, stage, t, v},
                  [&] { return behind_->SetTextureStageState(stage, t, v); });
  }
  d3d::HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, d3d::D3DPOOL pool,
                                  std::shared_ptr<d3d::VertexBuffer>& buffer) override;
  d3d::HRESULT CreateTexture(std::uint32_t w, std::uint32_t h, std::uint32_t levels, std::uint32_t usage,
                             d3d::D3DFORMAT format, d3d::D3DPOOL pool,
                             std::shared_ptr<d3d::Texture>& texture) override {
    return Record({"CreateTexture", {}, {}, w, h, levels},
                  [&] { return behind_->CreateTexture(w, h, levels, usage, format, pool, texture); });
  }
  d3d::HRESULT UpdateTexture(d3d::Texture& from, d3d::Texture& to) override {
    return Record({"UpdateTexture"}, [&] { return behind_->UpdateTexture(from, to); });
  }
  d3d::HRESULT Clear(std::uint32_t n, const d3d::D3DRECT* r, std::uint32_t flags, d3d::D3DCOLOR colour, float z,
                     std::uint32_t stencil) override {
    return Record({"Clear", {}, {}, n, flags, colour}, [&] { return behind_->Clear(n, r, flags, colour, z, stencil); });
  }
  d3d::HRESULT BeginScene() override {
    return Record({"BeginScene"}, [&] { return behind_->BeginScene(); });
  }
  d3d::HRESULT EndScene() override {
    return Record({"EndScene"}, [&] { return behind_->EndScene(); });
  }
  d3d::HRESULT SetTexture(std::uint32_t stage, d3d::Texture* t) override {
    return Record({"SetTexture", {}, {}, stage, t != nullptr}, [&] { return behind_->SetTexture(stage, t); });
  }
  d3d::HRESULT SetMaterial(const d3d::D3DMATERIAL8& m) override {
    return Record({"SetMaterial", {}, m}, [&] { return behind_->SetMaterial(m); });
  }
  d3d::HRESULT SetVertexShader(std::uint32_t fvf) override {
    return Record({"SetVertexShader", {}, {}, fvf}, [&] { return behind_->SetVertexShader(fvf); });
  }
  d3d::HRESULT SetStreamSource(std::uint32_t stream, d3d::VertexBuffer* buffer, std::uint32_t stride) override;
  d3d::HRESULT GetTransform(d3d::D3DTRANSFORMSTATETYPE t, d3d::D3DMATRIX& m) override {
    const d3d::HRESULT hr = Record({"GetTransform", {}, {}, t}, [&] { return behind_->GetTransform(t, m); });
    if (!behind_ && !d3d::Failed(hr)) m = world_;
    if (!d3d::Failed(hr)) calls.back().matrix = m;
    return hr;
  }
  d3d::HRESULT SetTransform(d3d::D3DTRANSFORMSTATETYPE t, const d3d::D3DMATRIX& m) override {
    const d3d::HRESULT hr = Record({"SetTransform", m, {}, t}, [&] { return behind_->SetTransform(t, m); });
    if (!d3d::Failed(hr)) world_ = m;
    return hr;
  }
  d3d::HRESULT DrawPrimitive(d3d::D3DPRIMITIVETYPE type, std::uint32_t start, std::uint32_t count) override {
    const bool dropped = dropPassWithStreak != 0 && world_._14 == dropPassWithStreak;
    return Record({"DrawPrimitive", world_, {}, type, start, count},
                  [&] { return dropped ? d3d::D3D_OK : behind_->DrawPrimitive(type, start, count); });
  }
  d3d::HRESULT Present() override {
    return Record({"Present"}, [&] { return behind_->Present(); });
  }

 private:
  template <typename Forward>
  d3d::HRESULT Record(const DeviceCall& call, Forward forward) {
    calls.push_back(call);
    if (call.name == failOn && --failOnCount == 0) return d3d::D3DERR_INVALIDCALL;
    return behind_ ? forward() : d3d::D3D_OK;
  }

  std::shared_ptr<d3d::Device> behind_;
  d3d::D3DMATRIX world_ = d3d::kIdentity;
};

}  // namespace veloria::testing
