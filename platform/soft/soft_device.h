// The reference Direct3D 8 device in software: it renders into an image of the back buffer's size
// (640 x 480 for the scene) and hands every presented frame to whoever shows it.
#pragma once

#include <memory>

#include "platform/d3d8.h"
#include "platform/d3d_common/frame_sink.h"

namespace veloria::soft {

using d3d_common::FrameSink;

// The DirectX 8 root whose devices draw in software; CreateD3DX gives the shared D3DX8 object.
// A device keeps what it is asked to draw until Present and then draws it on up to that many
// threads (0: as many as the machine has, at most 4), the same pixels for any number: on more only
// while a frame on fewer would not be drawn in time for the display's refresh rate (in Hz; 0 when
// the display reports none).
std::shared_ptr<d3d::DirectX8> CreateSoftDirectX8(FrameSink onPresent, int threads = 0, int refreshHz = 0);

}  // namespace veloria::soft
