// Which device draws the scene on Linux, from $VELORIA_DEVICE and the display's GL renderer.
#include "platform/linux/scene_device_choice.h"

#include <gtest/gtest.h>

namespace veloria {
namespace {

TEST(SceneDeviceChoice, GlOnlyWhereTheRendererIsNotOnTheCpuUnlessTheVariableDecides) {
  struct Case {
    const char* requested;
    std::optional<std::string> renderer;
    SceneDevice chosen;
    bool probed;
  };
  const std::string hardware = "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)";
  const std::string llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
  for (const Case& c : {
           Case{nullptr, hardware, SceneDevice::Gl, true}, Case{nullptr, llvmpipe, SceneDevice::Software, true},
           Case{nullptr, "", SceneDevice::Software, true},            // no GL 3.3 core context
           Case{nullptr, std::nullopt, SceneDevice::Software, true},  // the probe failed
           Case{"gl", llvmpipe, SceneDevice::Gl, false}, Case{"software", hardware, SceneDevice::Software, false},
           Case{"vulkan", hardware, SceneDevice::Gl, true},  // not a choice: the renderer decides
       }) {
    SCOPED_TRACE(std::string(c.requested ? c.requested : "unset") + " " + c.renderer.value_or("no renderer"));
    bool probed = false;
    EXPECT_EQ(ChooseSceneDevice(c.requested,
                                [&] {
                                  probed = true;
                                  return c.renderer;
                                }),
              c.chosen);
    EXPECT_EQ(probed, c.probed);
  }
}

}  // namespace
}  // namespace veloria
