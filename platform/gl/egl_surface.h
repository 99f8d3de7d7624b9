// A headless GL 3.3 core context through EGL (Mesa's surfaceless platform, else a pbuffer on the
// default display), for tests and tools that read the frames back.
#pragma once

#include <memory>

#include "platform/gl/gl_surface.h"

namespace veloria::gl {

// Null when no such context can be made.
std::unique_ptr<GlSurface> CreateHeadlessSurface();

}  // namespace veloria::gl
