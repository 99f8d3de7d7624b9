// Which device draws the light scene on Linux: GL only where the display's GL renderer is not a
// rasteriser on the CPU (Mesa's llvmpipe), since there the software device draws the scene's
// frames for far less CPU (it samples only the trail points that are new); no renderer, an empty
// one (no GL 3.3 core context) or a failed probe gives the software device.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace veloria {

enum class SceneDevice { Software, Gl };

// requested is $VELORIA_DEVICE (null when unset): "gl" or "software" decides without asking;
// anything else asks rendererProbe for the GL_RENDERER (nothing when the probe failed).
SceneDevice ChooseSceneDevice(const char* requested,
                              const std::function<std::optional<std::string>()>& rendererProbe);

}  // namespace veloria
