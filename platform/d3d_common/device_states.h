// The states a Direct3D 8 device keeps until they are changed, with Direct3D 8's defaults:
// render states, texture stage 0's filters, the three transforms and the material; and the part
// of a device that only keeps them, shared by every device that draws with them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3d8.h"

namespace veloria::d3d_common {

class DeviceStates {
 public:
  DeviceStates();

  d3d::HRESULT SetRenderState(d3d::D3DRENDERSTATETYPE state, std::uint32_t value);
  d3d::HRESULT SetTextureStageState(std::uint32_t stage, d3d::D3DTEXTURESTAGESTATETYPE type, std::uint32_t value);
  d3d::HRESULT GetTransform(d3d::D3DTRANSFORMSTATETYPE type, d3d::D3DMATRIX& matrix) const;
  d3d::HRESULT SetTransform(d3d::D3DTRANSFORMSTATETYPE type, const d3d::D3DMATRIX& matrix);
  void SetMaterial(const d3d::D3DMATERIAL8& material) { material_ = material; }

  std::uint32_t Render(d3d::D3DRENDERSTATETYPE state) const { return renderStates_[state]; }
  std::uint32_t Stage0(d3d::D3DTEXTURESTAGESTATETYPE type) const { return stageStates_[type]; }
  const d3d::D3DMATRIX& World() const { return world_; }
  const d3d::D3DMATRIX& View() const { return view_; }
  const d3d::D3DMATRIX& Projection() const { return projection_; }
  // The colour of the vertices: see VertexColour.
  void VertexColour(float (&rgb)[3]) const;
  // Whether a draw leaves the frame as it is: blending adds source x 1 onto the frame (whose alpha
  // reads as 1) and the vertex colour is black, so every fragment adds 0.
  bool DrawAddsNothing() const;

 private:
  std::array<std::uint32_t, 256> renderStates_{};
  std::array<std::uint32_t, 32> stageStates_{};
  d3d::D3DMATRIX world_ = d3d::kIdentity, view_ = d3d::kIdentity, projection_ = d3d::kIdentity;
  d3d::D3DMATERIAL8 material_{};
};

// A device whose states, scene brackets, vertex format and texture updates are kept the same way
// whatever draws: the drawing device adds the resources, Clear, DrawPrimitive and Present.
class StateKeepingDevice : public d3d::Device {
 public:
  d3d::HRESULT SetRenderState(d3d::D3DRENDERSTATETYPE state, std::uint32_t value) final;
  d3d::HRESULT SetTextureStageState(std::uint32_t stage, d3d::D3DTEXTURESTAGESTATETYPE type,
                                    std::uint32_t value) final;
  // Both textures must be MemoryTextures.
  d3d::HRESULT UpdateTexture(d3d::Texture& source, d3d::Texture& destination) final;
  d3d::HRESULT BeginScene() final;
  d3d::HRESULT EndScene() final;
  d3d::HRESULT SetMaterial(const d3d::D3DMATERIAL8& material) final;
  // Takes only the one vertex format the devices draw.
  d3d::HRESULT SetVertexShader(std::uint32_t fvf) final;
  d3d::HRESULT GetTransform(d3d::D3DTRANSFORMSTATETYPE type, d3d::D3DMATRIX& matrix) final;
  d3d::HRESULT SetTransform(d3d::D3DTRANSFORMSTATETYPE type, const d3d::D3DMATRIX& matrix) final;

 protected:
  const DeviceStates& States() const { return states_; }
  bool InScene() const { return inScene_; }
  // Whether DrawPrimitive may draw: a triangle list, inside the scene, in the one vertex format.
  bool CanDrawTriangles(d3d::D3DPRIMITIVETYPE type) const;

 private:
  DeviceStates states_;
  std::uint32_t fvf_ = 0;
  bool inScene_ = false;
};

}  // namespace veloria::d3d_common
