#include "platform/soft/kept_texels.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace veloria::soft {
namespace {

// The first byte that is not 0 (count: none), stepping over zero words.
size_t FirstLitByte(const std::uint8_t* bytes, size_t count) {
  size_t i = 0;
  for (std::uint64_t word = 0; i + 8 <= count; i += 8) {
    std::memcpy(&word, bytes + i, 8);
    if (word != 0) break;
  }
  while (i < count && bytes[i] == 0) ++i;
  return i;
}

// The last byte that is not 0, of bytes that hold one.
size_t LastLitByte(const std::uint8_t* bytes, size_t count) {
  size_t end = count;
  for (std::uint64_t word = 0; end >= 8; end -= 8) {
    std::memcpy(&word, bytes + end - 8, 8);
    if (word != 0) break;
  }
  while (bytes[end - 1] == 0) --end;
  return end - 1;
}

std::uint32_t BytesOf(const KeptRow& row) { return static_cast<std::uint32_t>(std::max(0, row.last - row.first + 1)) * 3; }

// Blocks start on 16 bytes, as malloc's did.
constexpr size_t kAlignment = 16;
size_t Aligned(size_t bytes) { return (bytes + kAlignment - 1) & ~(kAlignment - 1); }

}  // namespace

TexelBlock KeptTexelStore::Scratch(size_t bytes) {
  TexelBlock block = Carve(false, bytes);
  std::memset(block.bytes_, 0, bytes);
  return block;
}

TexelBlock KeptTexelStore::Keep(size_t bytes) {
  TexelBlock block = Carve(true, bytes);
  ++slabs_[block.slab_].blocks;
  return block;
}

void KeptTexelStore::Release(const TexelBlock& block) {
  Slab& slab = slabs_[block.slab_];
  if (--slab.blocks != 0) return;
  if (block.slab_ == keeping_) {
    slab.used = 0;  // carved again from its start
  } else {
    Retire(block.slab_);
  }
}

void KeptTexelStore::EndFrame() {
  if (scratching_ != kNone) scratchSlabs_.push_back(scratching_);
  scratching_ = kNone;
  size_t scratchBytes = 0;
  for (const std::uint32_t slab : scratchSlabs_) {
    scratchBytes += slabs_[slab].capacity;
    Retire(slab);
  }
  scratchSlabs_.clear();
  // Next frame's scratch comes from the spares: as many are kept as the last frames' scratch took,
  // that need let down slowly, so that a frame with fewer new points frees nothing that the next
  // one allocates again.
  spareWanted_ = std::max(scratchBytes, spareWanted_ - spareWanted_ / 16);
  FreeSpares(spareWanted_ + 2 * kSlabBytes);
}

TexelBlock KeptTexelStore::Carve(bool keep, size_t bytes) {
  std::uint32_t& slab = keep ? keeping_ : scratching_;
  if (slab == kNone || slabs_[slab].capacity - slabs_[slab].used < bytes) {
    if (slab != kNone) {
      if (keep) {
        Retire(slab);
      } else {
        scratchSlabs_.push_back(slab);  // spare at the frame's end
      }
    }
    slab = TakeSlab(bytes);
  }
  Slab& from = slabs_[slab];
  TexelBlock block;
  block.bytes_ = from.bytes.get() + from.used;
  block.size_ = bytes;
  block.slab_ = slab;
  from.used = std::min(from.capacity, from.used + Aligned(bytes));
  return block;
}

std::uint32_t KeptTexelStore::TakeSlab(size_t bytes) {
  // The smallest spare that has room: slabs made for one large block are taken last.
  auto best = spare_.end();
  for (auto spare = spare_.begin(); spare != spare_.end(); ++spare) {
    const size_t capacity = slabs_[*spare].capacity;
    if (capacity >= bytes && (best == spare_.end() || capacity < slabs_[*best].capacity)) best = spare;
  }
  if (best != spare_.end()) {
    const std::uint32_t slab = *best;
    *best = spare_.back();
    spare_.pop_back();
    return slab;
  }
  std::uint32_t slab = 0;
  if (vacant_.empty()) {
    slab = static_cast<std::uint32_t>(slabs_.size());
    slabs_.emplace_back();
  } else {
    slab = vacant_.back();
    vacant_.pop_back();
  }
  Slab& made = slabs_[slab];
  made.capacity = std::max(kSlabBytes, Aligned(bytes));
  made.bytes.reset(new std::uint8_t[made.capacity]);  // untouched pages are not resident
  made.used = 0;
  made.blocks = 0;
  heldBytes_ += made.capacity;
  return slab;
}

void KeptTexelStore::Retire(std::uint32_t slab) {
  if (slabs_[slab].blocks != 0) return;  // its last release retires it
  slabs_[slab].used = 0;
  spare_.push_back(slab);
}

void KeptTexelStore::FreeSpares(size_t keep) {
  size_t spareBytes = 0;
  for (const std::uint32_t slab : spare_) spareBytes += slabs_[slab].capacity;
  // The largest first: those are the slabs made for one large block.
  std::sort(spare_.begin(), spare_.end(), [this](std::uint32_t a, std::uint32_t b) { return slabs_[a].capacity < slabs_[b].capacity; });
  while (spareBytes > keep) {
    Slab& slab = slabs_[spare_.back()];
    spareBytes -= slab.capacity;
    heldBytes_ -= slab.capacity;
    slab = Slab{};
    vacant_.push_back(spare_.back());
    spare_.pop_back();
  }
}

KeptTexels::KeptTexels(const std::shared_ptr<KeptTexelStore>& store, int firstRow, std::vector<KeptRow> spans)
    : minY(firstRow), rows(std::move(spans)), store_(store) {
  std::uint32_t bytes = 0;
  for (KeptRow& row : rows) {
    row.offset = bytes;
    bytes += BytesOf(row);
  }
  rgb = store_->Scratch(bytes + Modulation::kTexelSlack);
}

KeptTexels::~KeptTexels() {
  if (kept_) store_->Release(rgb);
}

KeptTexels::KeptTexels(KeptTexels&& other) noexcept
    : minY(other.minY), rows(std::move(other.rows)), rgb(other.rgb), store_(std::move(other.store_)), kept_(std::exchange(other.kept_, false)) {}

void KeptTexels::Trim(int from, int to) {
  for (int y = std::max(from, minY); y < std::min(to, minY + static_cast<int>(rows.size())); ++y) {
    KeptRow& row = rows[static_cast<size_t>(y - minY)];
    const std::uint8_t* p = rgb.data() + row.offset;
    const size_t bytes = BytesOf(row);
    const size_t firstLit = FirstLitByte(p, bytes);
    // All dark: an empty row after the last pixel.
    const int first = firstLit == bytes ? row.last + 1 : row.first + static_cast<int>(firstLit / 3);
    const int last = firstLit == bytes ? row.last : row.first + static_cast<int>(LastLitByte(p, bytes) / 3);
    row.offset += static_cast<std::uint32_t>(first - row.first) * 3;
    row.first = first;
    row.last = last;
  }
}

void KeptTexels::Compact() {
  if (kept_) return;
  size_t total = Modulation::kTexelSlack;
  for (const KeptRow& row : rows) total += BytesOf(row);
  const TexelBlock lit = store_->Keep(total);
  std::uint8_t* to = lit.data();
  for (KeptRow& row : rows) {
    const std::uint32_t bytes = BytesOf(row);
    std::memcpy(to, rgb.data() + row.offset, bytes);
    row.offset = static_cast<std::uint32_t>(to - lit.data());
    to += bytes;
  }
  std::memset(to, 0, Modulation::kTexelSlack);  // the slack, black
  rgb = lit;
  kept_ = true;
}

void KeptTexels::AddOnto(Image& frame, const Rows& band, const Modulation& modulation) const {
  for (int y = std::max(band.first, minY); y < std::min(band.end, minY + static_cast<int>(rows.size())); ++y) {
    const KeptRow& row = rows[static_cast<size_t>(y - minY)];
    if (row.last < row.first) continue;
    modulation.AddOnto(frame.at(row.first, y), rgb.data() + row.offset, row.last - row.first + 1, frame.width - row.first);
  }
}

}  // namespace veloria::soft
