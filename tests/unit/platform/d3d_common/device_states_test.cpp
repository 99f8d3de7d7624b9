#include "platform/d3d_common/device_states.h"

#include <gtest/gtest.h>

namespace veloria {
namespace {

using namespace d3d;
using d3d_common::DeviceStates;

TEST(DeviceStates, ADrawAddsNothingOnlyWhenItAddsABlackColourOntoTheFrame) {
  const struct {
    std::uint32_t blend, source, destination, lighting;
    float emissive;
    bool addsNothing;
  } cases[] = {
      {1, D3DBLEND_ONE, D3DBLEND_DESTALPHA, 1, 0.0f, true},  // the scene's blend: frame alpha reads as 1
      {1, D3DBLEND_ONE, D3DBLEND_ONE, 1, 0.0f, true},
      {1, D3DBLEND_ONE, D3DBLEND_DESTALPHA, 1, 0.01f, false},        // a faint colour still adds
      {1, D3DBLEND_ONE, D3DBLEND_DESTALPHA, 0, 0.0f, false},         // without lighting the vertices are white
      {0, D3DBLEND_ONE, D3DBLEND_DESTALPHA, 1, 0.0f, false},         // no blending: black replaces the frame
      {1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1, 0.0f, false},  // the frame is dimmed
      {1, D3DBLEND_ONE, D3DBLEND_ZERO, 1, 0.0f, false},
  };
  for (const auto& c : cases) {
    DeviceStates states;
    states.SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend);
    states.SetRenderState(D3DRS_SRCBLEND, c.source);
    states.SetRenderState(D3DRS_DESTBLEND, c.destination);
    states.SetRenderState(D3DRS_LIGHTING, c.lighting);
    D3DMATERIAL8 material{};
    material.Emissive = {c.emissive, 0, 0, 1};
    states.SetMaterial(material);
    EXPECT_EQ(states.DrawAddsNothing(), c.addsNothing)
        << c.blend << " " << c.source << " " << c.destination << " " << c.lighting << " " << c.emissive;
  }
}

}  // namespace
}  // namespace veloria
