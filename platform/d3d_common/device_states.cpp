/*
 * Keeps what a Direct3D 8 device remembers between calls and answers the questions a draw asks of
 * it. DeviceStates holds the values; StateKeepingDevice forwards the setters to it and adds the
 * scene flag and the vertex format. A drawing device reads the states back when it draws, after
 * CanDrawTriangles has confirmed that SetVertexShader and BeginScene came first.
 */
#include "platform/d3d_common/device_states.h"

#include "platform/d3d_common/fixed_function.h"
#include "platform/d3d_common/memory_texture.h"

namespace veloria::d3d_common {

using namespace d3d;

// States not set here start at 0 from the arrays' initialisers, so blending is off and the ambient
// light is black. Lighting is on and the material is all zero, so the vertex colour is black until
// a material or state changes it.
DeviceStates::DeviceStates() {
  renderStates_[D3DRS_ZENABLE] = 1;
  renderStates_[D3DRS_ZWRITEENABLE] = 1;
  renderStates_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  renderStates_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  renderStates_[D3DRS_CULLMODE] = D3DCULL_CCW;
  renderStates_[D3DRS_LIGHTING] = 1;
  stageStates_[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
  stageStates_[D3DTSS_MINFILTER] = D3DTEXF_POINT;
  stageStates_[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
}

HRESULT DeviceStates::SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) {
  // The state is used directly as an index, so this check keeps the write inside the 256 entries.
  // The value itself is stored unchecked.
  if (state >= renderStates_.size()) return D3DERR_INVALIDCALL;
  renderStates_[state] = value;
  return D3D_OK;
}

HRESULT DeviceStates::SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value) {
  // Stages 1 to 7 are accepted and their values dropped, so setting them succeeds without effect.
  if (stage >= 8 || type >= stageStates_.size()) return D3DERR_INVALIDCALL;
  if (stage == 0) stageStates_[type] = value;  // only stage 0 takes part in drawing
  return D3D_OK;
}

// An unknown type leaves the caller's matrix untouched.
HRESULT DeviceStates::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX& matrix) const {
  switch (type) {
    case D3DTS_WORLD: matrix = world_; return D3D_OK;
    case D3DTS_VIEW: matrix = view_; return D3D_OK;
    case D3DTS_PROJECTION: matrix = projection_; return D3D_OK;
  }
  return D3DERR_INVALIDCALL;
}

HRESULT DeviceStates::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) {
  switch (type) {
    case D3DTS_WORLD: world_ = matrix; return D3D_OK;
    case D3DTS_VIEW: view_ = matrix; return D3D_OK;
    case D3DTS_PROJECTION: projection_ = matrix; return D3D_OK;
  }
  return D3DERR_INVALIDCALL;
}

void DeviceStates::VertexColour(float (&rgb)[3]) const {
  // The qualifier is needed: inside the class the plain name finds the member, which hides the
  // free function.
  d3d_common::VertexColour(renderStates_[D3DRS_LIGHTING] != 0, renderStates_[D3DRS_AMBIENT], material_, rgb);
}

// Comparing with exactly 0 works because VertexColour clamps each channel, so a negative sum also
// ends at 0. With lighting off the colour is white and the answer is false.
bool DeviceStates::DrawAddsNothing() const {
  const std::uint32_t destination = renderStates_[D3DRS_DESTBLEND];
  const bool adds = renderStates_[D3DRS_ALPHABLENDENABLE] != 0 && renderStates_[D3DRS_SRCBLEND] == D3DBLEND_ONE &&
                    (destination == D3DBLEND_ONE || destination == D3DBLEND_DESTALPHA);
  float rgb[3];
  VertexColour(rgb);
  return adds && rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0;
}

HRESULT StateKeepingDevice::SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) {
  return states_.SetRenderState(state, value);
}

HRESULT StateKeepingDevice::SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                                 std::uint32_t value) {
  return states_.SetTextureStageState(stage, type, value);
}

HRESULT StateKeepingDevice::UpdateTexture(Texture& source, Texture& destination) {
  // A texture of another class casts to null and is refused; CopyFrom then checks that the levels
  // match.
  auto* from = dynamic_cast<MemoryTexture*>(&source);
  auto* to = dynamic_cast<MemoryTexture*>(&destination);
  return from && to ? to->CopyFrom(*from) : D3DERR_INVALIDCALL;
}

HRESULT StateKeepingDevice::BeginScene() {
  // Scenes do not nest: a second BeginScene fails until EndScene has cleared the flag.
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT StateKeepingDevice::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

HRESULT StateKeepingDevice::SetMaterial(const D3DMATERIAL8& material) {
  states_.SetMaterial(material);
  return D3D_OK;
}

HRESULT StateKeepingDevice::SetVertexShader(std::uint32_t fvf) {
  if (fvf != kPositionTexture) return D3DERR_INVALIDCALL;
  fvf_ = fvf;
  return D3D_OK;
}

HRESULT StateKeepingDevice::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX& matrix) {
  return states_.GetTransform(type, matrix);
}

HRESULT StateKeepingDevice::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) {
  return states_.SetTransform(type, matrix);
}

// The format starts at 0, so nothing may be drawn before SetVertexShader has succeeded once; it
// then holds across scenes, while the scene flag must be set anew each frame.
bool StateKeepingDevice::CanDrawTriangles(D3DPRIMITIVETYPE type) const {
  return type == D3DPT_TRIANGLELIST && inScene_ && fvf_ == kPositionTexture;
}

}  // namespace veloria::d3d_common
