// The triangles of the last frame whose texels are kept (PreparedTriangle's keep), found again by
// all that decides which texel each pixel reads: the clip-space vertices, the texture's levels and
// the filtering and culling. The scene draws every trail point in the same place frame after frame
// while only its colour fades, so most of a frame's triangles are found here and only the new
// points are sampled.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/soft/kept_texels.h"
#include "platform/soft/soft_raster.h"

namespace veloria::soft {

class KeptTriangles {
 public:
  // The kept texels of all triangles together stay under this; further triangles are not kept.
  static constexpr size_t kBudgetBytes = 64u << 20;

  // The triangle, kept (its texels sampled before the frame is drawn, by SampleNew); null: over
  // the budget, draw it unkept. state must be Keepable, and its texture those levels.
  std::shared_ptr<PreparedTriangle> Find(const Image& frame, const ClipVertex (&triangle)[3], const DrawState& state,
                                         const std::shared_ptr<const std::vector<TextureLevel>>& levels);
  // Once the frame's triangles are all found, before it is drawn: those not found are let go, then
  // the new ones sampled a batch at a time, each batch into the room the one before used
  // (sample(batch) samples them in every band of rows), and only their lit texels kept.
  void SampleNew(const std::function<void(const std::vector<PreparedTriangle*>& batch)>& sample);
  // Once the frame is drawn.
  void EndFrame();

  // The room that a batch takes: half a megabyte, or one triangle's.
  static constexpr size_t kBatchBytes = 512u << 10;

 private:
  using Key = std::array<std::uint8_t, sizeof(ClipVertex) * 3 + sizeof(void*) + 4>;
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  struct Entry {
    std::shared_ptr<PreparedTriangle> triangle;
    std::shared_ptr<const std::vector<TextureLevel>> levels;  // held, so that no other texture takes their address
    std::uint64_t frame = 0;
  };

  std::shared_ptr<KeptTexelStore> store_ = std::make_shared<KeptTexelStore>();  // before the triangles that use it
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::vector<std::shared_ptr<PreparedTriangle>> fresh_;
  std::uint64_t frame_ = 1;
  size_t bytes_ = 0;
};

}  // namespace veloria::soft
