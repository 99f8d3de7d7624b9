// A texture whose levels live in memory, 4 bytes a texel (A8R8G8B8 memory order), sizes powers of
// two. The software device draws from it directly; the GL device keeps one as the lockable copy
// of its GL texture.
#pragma once

#include <memory>
#include <vector>

#include "platform/d3d8.h"
#include "platform/d3d_common/texture_level.h"

namespace veloria::d3d_common {

class MemoryTexture : public d3d::Texture {
 public:
  // Fails unless both sizes are powers of two up to 4096 and the format has 4 bytes a texel.
  static d3d::HRESULT CheckShape(std::uint32_t width, std::uint32_t height, d3d::D3DFORMAT format);
  // levels 0: the full chain down to 1 x 1.
  MemoryTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels);

  std::uint32_t GetLevelCount() override { return static_cast<std::uint32_t>(levels_->size()); }
  d3d::HRESULT LockRect(std::uint32_t level, d3d::D3DLOCKED_RECT& locked, std::uint32_t flags) override;
  d3d::HRESULT UnlockRect(std::uint32_t level) override;

  // Copies every level of a texture of the same shape (UpdateTexture).
  d3d::HRESULT CopyFrom(const MemoryTexture& source);
  // The levels as they are now; a lock or a copy that comes while someone still holds them
  // changes a copy of its own, so a device may keep them for draws it makes later.
  const std::shared_ptr<std::vector<TextureLevel>>& Levels() const { return levels_; }

 protected:
  virtual void LevelChanged(std::uint32_t /*level*/) {}

 private:
  std::shared_ptr<std::vector<TextureLevel>> levels_;
};

}  // namespace veloria::d3d_common
