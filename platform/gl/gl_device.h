// The Direct3D 8 operations of the light scene on OpenGL 3.3 core. The device renders into a
// framebuffer object of the back buffer's size (640 x 480 for the scene); Present stretches it over
// the surface's window and, when asked, hands the frame to a sink as the software device does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/d3d8.h"
#include "platform/gl/gl_surface.h"
#include "platform/d3d_common/frame_sink.h"

namespace veloria::gl {

// Null when there is no surface or its context cannot be made current: the caller then falls back
// to the software device.
std::shared_ptr<d3d::DirectX8> CreateGlDirectX8(std::shared_ptr<GlSurface> surface, d3d_common::FrameSink onPresent = {});

// Makes a device of that size on a root of CreateGlDirectX8 ahead of its use (a window is not
// needed) and runs warmUp on it: the caller's states and a draw, so that the driver compiles the
// program and its first-draw variants now. The root's next CreateDevice of that size hands this
// device out. False when it cannot be made.
bool PrepareDevice(d3d::DirectX8& root, int width, int height, const std::function<void(d3d::Device&)>& warmUp);

// The GL_RENDERER of a root of CreateGlDirectX8 (its context made current); empty when it cannot be
// read.
std::string Renderer(d3d::DirectX8& root);

// Whether a GL_RENDERER names one of Mesa's rasterisers on the CPU (llvmpipe, softpipe, swrast).
bool IsSoftwareRenderer(std::string_view renderer);

}  // namespace veloria::gl
