// The texels that the pixels of kept triangles read, as red, green and blue bytes row by row, and
// the memory that holds them. A trail point's triangles are sampled once into room for every pixel
// of them that may read a lit texel, then keep only their lit bytes for as long as the point is
// drawn; points come and go every frame. The bytes live in slabs that the device reuses frame after frame, so that
// several megabytes a frame do not go through malloc (whose heap grew and churned under that) and
// the pages stay mapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/image.h"
#include "platform/soft/soft_raster.h"

namespace veloria::soft {

// Bytes in one of a store's slabs.
class TexelBlock {
 public:
  std::uint8_t* data() const { return bytes_; }
  size_t size() const { return size_; }

 private:
  friend class KeptTexelStore;
  std::uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  std::uint32_t slab_ = 0;
};

// Blocks carved one after another out of slabs: scratch blocks for one frame, kept blocks until
// released. A slab whose blocks are all released is spare and carved again; the blocks of slabs
// left mostly empty (and not emptying by themselves) are moved together at the frame's end, and
// spares beyond what the last frames needed are freed. Used from one thread.
class KeptTexelStore {
 public:
  static constexpr size_t kSlabBytes = 1u << 20;

  // Bytes (as they happen to be) that hold until the scratch is let go.
  TexelBlock Scratch(size_t bytes);
  size_t ScratchBytes() const { return scratchBytes_; }
  void LetGoScratch();
  // Bytes (as they happen to be) in holder until released; the store moves them (and sets holder)
  // at a frame's end, and is told when the holder itself moves.
  void Keep(size_t bytes, TexelBlock& holder);
  void Release(TexelBlock& holder);
  void Moved(TexelBlock& from, TexelBlock& to);
  // The kept blocks packed, spares freed.
  void EndFrame();

  // All that the slabs hold, in use or spare, and what the kept blocks take of it.
  size_t HeldBytes() const { return heldBytes_; }
  size_t KeptBytes() const { return keptBytes_; }

 private:
  static constexpr std::uint32_t kNone = ~0u;
  struct Slab {
    std::unique_ptr<std::uint8_t[]> bytes;  // none: a vacant entry
    size_t capacity = 0, used = 0, kept = 0;
    std::vector<TexelBlock*> holders;  // of its kept blocks
    std::uint64_t releasedIn = 0;      // the last frame in which one of its blocks was released
  };

  void KeepIn(std::uint32_t& carving, size_t bytes, TexelBlock& holder);
  TexelBlock Carve(std::uint32_t& slab, size_t bytes);  // from slab, one of the slabs being carved
  std::uint32_t TakeSlab(size_t bytes);                 // a spare slab with room, else a new one
  void Retire(std::uint32_t slab);                      // no longer carved: spare once empty
  void Pack();
  void FreeSpares(size_t keep);

  std::vector<Slab> slabs_;  // indices stay: blocks name their slab
  std::vector<std::uint32_t> spare_, vacant_, scratchSlabs_;
  // The slabs being carved: for new kept blocks, for those that packing moves, for scratch.
  std::uint32_t keeping_ = kNone, packing_ = kNone, scratching_ = kNone;
  size_t heldBytes_ = 0, keptBytes_ = 0, scratchBytes_ = 0, spareWanted_ = 0;
  size_t mostScratch_ = 0;  // the slabs that scratch took at once, this frame
  std::uint64_t frame_ = 1;
};

// The span of each row of a triangle, so that its texels can be kept row by row: every kept row
// has one, so its columns take 16 bits (frames up to kMostColumns wide are kept).
struct KeptRow {
  static constexpr int kMostColumns = 32767;
  // Columns first to last (last < first: nothing lit), each 0 to kMostColumns.
  static KeptRow Of(int first, int last, std::uint32_t offset) {
    return {static_cast<std::int16_t>(first), static_cast<std::int16_t>(last), offset};
  }
  std::int16_t first, last;
  std::uint32_t offset;  // of the first pixel's red byte
};

// A compacted triangle's kept block: its rows, for the frame's rows first to end - 1, then their
// texels; all that its add reads, so that the add needs nothing else of the triangle.
struct KeptBlock {
  const std::uint8_t* bytes;
  int first, end;
  // touched (if not null, one span a frame row): widened to hold the pixels added.
  void AddOnto(Image& frame, const Rows& band, const Modulation& modulation, RowSpan* touched) const;
  // The rows that AddOnto reads first in a band, asked for ahead: the texels after them stream in
  // on their own, but each triangle's rows are a new place in memory.
  void PrefetchRows(const Rows& band) const;
};

// The red, green and blue bytes of the texels that one fan triangle's pixels read, from row minY on.
// The sampler writes them at rgb.data() + rows[y - minY].offset + 3 (x - first). Once compacted,
// the rows are in the block too, before the texels, and the vector is let go.
struct KeptTexels {
  // The rows' offsets are set here; Room makes room for every pixel of them (each one to be
  // written), until the store's scratch is let go.
  KeptTexels(const std::shared_ptr<KeptTexelStore>& store, int firstRow, std::vector<KeptRow> spans);
  ~KeptTexels();
  KeptTexels(KeptTexels&& other) noexcept;
  KeptTexels& operator=(KeptTexels&&) = delete;

  void Room();
  // The rows from..to - 1 narrowed to their lit pixels.
  void Trim(int from, int to);
  // Only the lit rows and bytes kept, in a kept block of the store, before its scratch is let go.
  void Compact();
  int KeptRowCount() const { return keptRows_; }
  // Once compacted: what the add reads.
  KeptBlock Block() const;
  // The room and rows, or once compacted the block.
  size_t Bytes() const { return kept_ ? rgb.size() : roomBytes_ + rows.size() * sizeof(KeptRow); }

  int minY = 0;
  std::vector<KeptRow> rows;
  TexelBlock rgb;  // and Modulation::kTexelSlack readable bytes after the last row's

 private:
  std::shared_ptr<KeptTexelStore> store_;
  size_t roomBytes_ = 0;
  int keptRows_ = 0;   // at the block's start, once compacted
  bool kept_ = false;  // rgb is a kept block (else scratch, or nothing once moved from)
};

}  // namespace veloria::soft
