// The light scene's Direct3D 8 operations on the real d3d8.dll. D3DX8 is ours (the shared texture
// loading of platform/d3d_common), since neither Windows nor mingw-w64 has it.
#pragma once

#include <memory>

#include "platform/d3d8.h"

namespace veloria::win32 {

// Its Direct3DCreate gives null when Direct3D 8 is missing (Direct3DCreate8 fails).
std::shared_ptr<d3d::DirectX8> CreateWin32DirectX8();

}  // namespace veloria::win32
