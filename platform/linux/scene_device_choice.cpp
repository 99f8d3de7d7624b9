/*
 * Settles between GL and the software device, an exact "gl" or "software" first and the probed
 * renderer name after that.
 */
#include "platform/linux/scene_device_choice.h"

#include <string_view>

#include "platform/gl/gl_device.h"

namespace veloria {

SceneDevice ChooseSceneDevice(const char* requested,
                              const std::function<std::optional<std::string>()>& rendererProbe) {
  if (requested && std::string_view(requested) == "gl") return SceneDevice::Gl;
  if (requested && std::string_view(requested) == "software") return SceneDevice::Software;
  // Reached for null, the empty string and other spellings such as "GL"; only here is the probe
  // run.
  const std::optional<std::string> renderer = rendererProbe();
  return renderer && !renderer->empty() && !gl::IsSoftwareRenderer(*renderer) ? SceneDevice::Gl
                                                                               : SceneDevice::Software;
}

}  // namespace veloria
