/*
 * Stores a texture's mip levels in ordinary memory, behind a shared pointer that a pending draw
 * can hold too. Writers never alter levels that someone else holds: LockRect moves to a copy
 * first, and CopyFrom swaps in a new set. After a change, LevelChanged is called for each level
 * concerned.
 */
#include "platform/d3d_common/memory_texture.h"

#include <algorithm>

namespace veloria::d3d_common {

using namespace d3d;

namespace {

// Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 is 0, 12 & 11 is 8. Zero
// would pass too, hence the first test.
bool PowerOfTwo(std::uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

std::uint32_t FullChain(std::uint32_t width, std::uint32_t height) {
  std::uint32_t levels = 1;
  for (std::uint32_t size = std::max(width, height); size > 1; size /= 2) ++levels;
  return levels;
}

}  // namespace

// The constructor does not repeat these checks and has no result to report, so they belong before
// it.
HRESULT MemoryTexture::CheckShape(std::uint32_t width, std::uint32_t height, D3DFORMAT format) {
  if (!PowerOfTwo(width) || !PowerOfTwo(height) || width > 4096 || height > 4096) return D3DERR_INVALIDCALL;
  if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return D3DERR_INVALIDCALL;
  return D3D_OK;
}

MemoryTexture::MemoryTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels)
    : levels_(std::make_shared<std::vector<TextureLevel>>()) {
  const std::uint32_t full = FullChain(width, height);
  levels = levels == 0 ? full : std::min(levels, full);
  for (std::uint32_t i = 0; i < levels; ++i) {
    TextureLevel level;
    level.width = static_cast<int>(std::max(1u, width >> i));
    level.height = static_cast<int>(std::max(1u, height >> i));
    level.bgra.assign(static_cast<size_t>(level.width) * level.height * 4, 0);
    FindBlackBlocks(level);
    levels_->push_back(std::move(level));
  }
}

HRESULT MemoryTexture::LockRect(std::uint32_t level, D3DLOCKED_RECT& locked, std::uint32_t) {
  if (level >= levels_->size()) return D3DERR_INVALIDCALL;
  // Someone still reads these levels (a draw not yet made): they keep them, the writes go to a copy.
  if (levels_.use_count() > 1) levels_ = std::make_shared<std::vector<TextureLevel>>(*levels_);
  // Taken after the possible copy above, so the pointer leads into the levels this texture now
  // owns.
  locked.Pitch = (*levels_)[level].width * 4;
  locked.pBits = (*levels_)[level].bgra.data();
  return D3D_OK;
}

HRESULT MemoryTexture::UnlockRect(std::uint32_t level) {
  if (level >= levels_->size()) return D3DERR_INVALIDCALL;
  // The texels may have changed under the lock, so the block data is worked out again before
  // LevelChanged runs.
  FindBlackBlocks((*levels_)[level]);
  LevelChanged(level);
  return D3D_OK;
}

HRESULT MemoryTexture::CopyFrom(const MemoryTexture& source) {
  const std::vector<TextureLevel>& from = *source.levels_;
  std::vector<TextureLevel>& to = *levels_;
  if (from.size() != to.size()) return D3DERR_INVALIDCALL;
  // All sizes are compared before anything is replaced, so a mismatch leaves this texture as it
  // was.
  for (size_t i = 0; i < from.size(); ++i) {
    if (from[i].width != to[i].width || from[i].height != to[i].height) return D3DERR_INVALIDCALL;
  }
  levels_ = std::make_shared<std::vector<TextureLevel>>(from);  // draws not yet made keep the old levels
  // Goes through levels_ because the old vector behind the reference above may be gone by now.
  for (std::uint32_t i = 0; i < levels_->size(); ++i) LevelChanged(i);
  return D3D_OK;
}

}  // namespace veloria::d3d_common
