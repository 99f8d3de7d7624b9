#include "tools/render/light_frames.h"

namespace veloria {

using namespace d3d;

LightFrames::LightFrames(DirectX8& root, WindowHandle window, const std::string& spritePath, double seed,
                         double secondsSinceMidnight)
    : clock_(secondsSinceMidnight) {
  random_.Seed(seed);
  direct3d_ = root.Direct3DCreate();
  std::shared_ptr<D3DX8> d3dx = root.CreateD3DX();
  if (!direct3d_ || !d3dx) return;
  D3DDISPLAYMODE mode{};
  if (Failed(direct3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode))) return;
  D3DPRESENT_PARAMETERS parameters{};
  parameters.AutoDepthStencilFormat = D3DFMT_D16;
  parameters.BackBufferCount = 1;
  parameters.BackBufferFormat = mode.Format;
  parameters.BackBufferWidth = 640;
  parameters.BackBufferHeight = 480;
  parameters.EnableAutoDepthStencil = 1;
  parameters.hDeviceWindow = window;
  parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
  parameters.Windowed = 1;
  if (Failed(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                     parameters, device_)))
    return;
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  device_->SetRenderState(D3DRS_ZENABLE, 0);
  device_->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_ANISOTROPIC);
  device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_ANISOTROPIC);
  device_->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_ANISOTROPIC);
  for (auto& trail : trails_) {
    trail = std::make_unique<BlendParticle>(random_, clock_);
    trail->confSpeed = static_cast<float>(random_.Next() * 0.001 + 0.02);
    trail->Initialize(device_);
  }
  d3dx->CreateTextureFromFileEx(*device_, spritePath, 256, 256, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                D3DX_FILTER_TRIANGLE, D3DX_FILTER_TRIANGLE, 0, texture_);
}

LightFrames::~LightFrames() {
  for (auto& trail : trails_) {
    if (trail) trail->Release();
  }
}

HRESULT LightFrames::Draw(int lastLight) {
  if (!device_) return D3DERR_INVALIDCALL;
  if (HRESULT hr = device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0); Failed(hr))
    return hr;
  if (HRESULT hr = device_->BeginScene(); Failed(hr)) return hr;
  device_->SetTexture(0, texture_.get());
  for (int i = 0; i <= lastLight && i < kTrails; ++i) trails_[static_cast<size_t>(i)]->Render();
  device_->EndScene();
  return device_->Present();
}

void LightFrames::Generate() {
  if (!device_) return;
  for (auto& trail : trails_) trail->Generate();
  clock_.Advance(0.010);
}

}  // namespace veloria
