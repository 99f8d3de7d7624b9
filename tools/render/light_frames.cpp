/*
 * Sets up a device with its trails and texture once, then lets the caller alternate drawing and
 * generation passes. A set-up that stops before the device is created leaves device_ empty, and
 * both calls then do no work.
 */
#include "tools/render/light_frames.h"

#include "assets/embedded_assets.h"

namespace veloria {

using namespace d3d;

LightFrames::LightFrames(DirectX8& root, WindowHandle window, const std::string& spritePath, double seed,
                         double secondsSinceMidnight)
    : clock_(secondsSinceMidnight) {
  // Seeded before CreateTrails receives the generator, so that the trails start from the given
  // seed.
  random_.Seed(seed);
  direct3d_ = root.Direct3DCreate();
  std::shared_ptr<D3DX8> d3dx = root.CreateD3DX();
  if (!direct3d_ || !d3dx) return;
  D3DDISPLAYMODE mode{};
  if (Failed(direct3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode))) return;
  D3DPRESENT_PARAMETERS parameters = ScenePresentParameters(mode.Format, window);
  if (Failed(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                     parameters, device_)))
    return;
  SetSceneStates(*device_);
  CreateTrails(trails_, random_, clock_, device_);
  CreateLightTexture(*d3dx, *device_, spritePath, EmbeddedAsset("glow-sprite.bmp"), texture_);
}

LightFrames::~LightFrames() {
  // Runs before the members are destroyed, so device_ is still held here. After an early return
  // from the constructor the entries may be null.
  for (auto& trail : trails_) {
    if (trail) trail->Release();
  }
}

HRESULT LightFrames::Draw(int lastLight) {
  if (!device_) return D3DERR_INVALIDCALL;
  DrawSceneFrame(*device_, texture_.get(), trails_, lastLight);
  return D3D_OK;
}

void LightFrames::Generate() {
  if (!device_) return;
  for (auto& trail : trails_) trail->Generate();
  // Moved on after the loop, so the clock stands still during a pass.
  clock_.Advance(0.010);
}

}  // namespace veloria
