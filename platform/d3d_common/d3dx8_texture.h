// D3DX8's CreateTextureFromFileEx and CreateTextureFromFileInMemoryEx, the same on every device:
// the BMP file (a regular file of at most 1 MiB, opened without blocking) or its bytes in memory,
// scaled to the asked size with a triangle filter, the mip chain built level by level from the one
// above it with the same filter, alpha 1, and the levels filled in through the device's own texture
// calls.
#pragma once

#include <memory>

#include "core/image.h"
#include "platform/d3d8.h"

namespace veloria::d3d {

inline constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

// The D3DX8 object that every DirectX8 root hands out.
std::shared_ptr<D3DX8> CreateD3DX8();

}  // namespace veloria::d3d
