#include "platform/soft/kept_texels.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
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

std::uint32_t BytesOf(const KeptRow& row) {
  return static_cast<std::uint32_t>(std::max(0, row.last - row.first + 1)) * 3;
}

// Blocks start on 16 bytes, as malloc's did.
constexpr size_t kAlignment = 16;
size_t Aligned(size_t bytes) { return (bytes + kAlignment - 1) & ~(kAlignment - 1); }

}  // namespace

TexelBlock KeptTexelStore::Scratch(size_t bytes) {
  TexelBlock block = Carve(scratching_, bytes);
  scratchBytes_ += bytes;
  return block;
}

void KeptTexelStore::LetGoScratch() {
  if (scratching_ != kNone) scratchSlabs_.push_back(scratching_);
  scratching_ = kNone;
  size_t slabBytes = 0;
  for (const std::uint32_t slab : scratchSlabs_) {
    slabBytes += slabs_[slab].capacity;
    Retire(slab);
  }
  scratchSlabs_.clear();
  scratchBytes_ = 0;
  mostScratch_ = std::max(mostScratch_, slabBytes);
}

void KeptTexelStore::Keep(size_t bytes, TexelBlock& holder) { KeepIn(keeping_, bytes, holder); }

void KeptTexelStore::KeepIn(std::uint32_t& carving, size_t bytes, TexelBlock& holder) {
  holder = Carve(carving, bytes);
  Slab& slab = slabs_[holder.slab_];
  slab.holders.push_back(&holder);
  slab.kept += Aligned(bytes);
  keptBytes_ += Aligned(bytes);
}

void KeptTexelStore::Release(TexelBlock& holder) {
  Slab& slab = slabs_[holder.slab_];
  std::vector<TexelBlock*>& holders = slab.holders;
  *std::find(holders.begin(), holders.end(), &holder) = holders.back();
  holders.pop_back();
  slab.kept -= Aligned(holder.size_);
  slab.releasedIn = frame_;
  keptBytes_ -= Aligned(holder.size_);
  if (!holders.empty()) return;
  if (holder.slab_ == keeping_ || holder.slab_ == packing_) {
    slab.used = 0;  // carved again from its start
  } else {
    Retire(holder.slab_);
  }
}

void KeptTexelStore::Moved(TexelBlock& from, TexelBlock& to) {
  std::vector<TexelBlock*>& holders = slabs_[from.slab_].holders;
  *std::find(holders.begin(), holders.end(), &from) = &to;
}

void KeptTexelStore::EndFrame() {
  LetGoScratch();
  Pack();
  // Next frame's scratch comes from the spares: as many are kept as the last frames' scratch took,
  // that need let down slowly, so that a frame with fewer new points frees nothing that the next
  // one allocates again.
  spareWanted_ = std::max(mostScratch_, spareWanted_ - spareWanted_ / 8);
  mostScratch_ = 0;
  FreeSpares(spareWanted_);
  ++frame_;
}

// Points do not all go in the order they came, so slabs are left holding a few blocks each. Those
// blocks go into a slab carved for moved blocks alone (among the new ones they would leave those
// sparse when they go), the emptiest slabs first, until what the slabs leave unused is a
// thirty-second of what they keep; at most a few megabytes are copied a frame. A slab that lost
// blocks this frame is mostly losing more in the next ones (its points came together), so it is
// left to empty by itself, unless the slabs leave an eighth of what they keep unused.
void KeptTexelStore::Pack() {
  constexpr size_t kMostCopied = 8 * kSlabBytes;
  std::vector<std::uint32_t> sparse, emptying;
  size_t unused = 0, emptyingUnused = 0;
  for (std::uint32_t slab = 0; slab < slabs_.size(); ++slab) {
    if (slab == keeping_ || slab == packing_ || slabs_[slab].holders.empty()) continue;
    const size_t slabUnused = slabs_[slab].capacity - slabs_[slab].kept;
    if (slabs_[slab].releasedIn == frame_) {
      emptyingUnused += slabUnused;
      emptying.push_back(slab);
    } else {
      unused += slabUnused;
      sparse.push_back(slab);
    }
  }
  if (unused + emptyingUnused > keptBytes_ / 8) {
    unused += emptyingUnused;
    sparse.insert(sparse.end(), emptying.begin(), emptying.end());
  }
  std::sort(sparse.begin(), sparse.end(),
            [this](std::uint32_t a, std::uint32_t b) { return slabs_[a].kept < slabs_[b].kept; });
  size_t copied = 0;
  for (const std::uint32_t slab : sparse) {
    const size_t kept = slabs_[slab].kept;
    if (unused <= std::max(kSlabBytes, keptBytes_ / 32) || copied + kept > kMostCopied) break;
    unused -= slabs_[slab].capacity - kept;
    copied += kept;
    // The last holder's release retires this slab, which may then be carved again for that last
    // block alone.
    const std::vector<TexelBlock*> holders = slabs_[slab].holders;
    for (TexelBlock* holder : holders) {
      const TexelBlock from = *holder;
      Release(*holder);
      KeepIn(packing_, from.size_, *holder);
      std::memmove(holder->bytes_, from.bytes_, from.size_);
    }
  }
}

TexelBlock KeptTexelStore::Carve(std::uint32_t& slab, size_t bytes) {
  if (slab == kNone || slabs_[slab].capacity - slabs_[slab].used < bytes) {
    if (slab != kNone) {
      if (&slab == &scratching_) {
        scratchSlabs_.push_back(slab);  // spare at the frame's end
      } else {
        Retire(slab);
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
  heldBytes_ += made.capacity;
  return slab;
}

void KeptTexelStore::Retire(std::uint32_t slab) {
  if (!slabs_[slab].holders.empty()) return;  // its last release retires it
  slabs_[slab].used = 0;
  spare_.push_back(slab);
}

void KeptTexelStore::FreeSpares(size_t keep) {
  size_t spareBytes = 0;
  for (const std::uint32_t slab : spare_) spareBytes += slabs_[slab].capacity;
  // The largest first: those are the slabs made for one large block.
  std::sort(spare_.begin(), spare_.end(),
            [this](std::uint32_t a, std::uint32_t b) { return slabs_[a].capacity < slabs_[b].capacity; });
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
  roomBytes_ = bytes + Modulation::kTexelSlack;
}

void KeptTexels::Room() { rgb = store_->Scratch(roomBytes_); }

KeptTexels::~KeptTexels() {
  if (kept_) store_->Release(rgb);
}

KeptTexels::KeptTexels(KeptTexels&& other) noexcept
    : minY(other.minY),
      rows(std::move(other.rows)),
      rgb(other.rgb),
      store_(std::move(other.store_)),
      roomBytes_(other.roomBytes_),
      keptRows_(other.keptRows_),
      kept_(std::exchange(other.kept_, false)) {
  if (kept_) store_->Moved(other.rgb, rgb);
}

void KeptTexels::Trim(int from, int to) {
  for (int y = std::max(from, minY); y < std::min(to, minY + static_cast<int>(rows.size())); ++y) {
    KeptRow& row = rows[static_cast<size_t>(y - minY)];
    const std::uint8_t* p = rgb.data() + row.offset;
    const size_t bytes = BytesOf(row);
    const size_t firstLit = FirstLitByte(p, bytes);
    // All dark: an empty row after the last pixel.
    const int first = firstLit == bytes ? row.last + 1 : row.first + static_cast<int>(firstLit / 3);
    const int last = firstLit == bytes ? row.last : row.first + static_cast<int>(LastLitByte(p, bytes) / 3);
    row = KeptRow::Of(first, last, row.offset + static_cast<std::uint32_t>(first - row.first) * 3);
  }
}

void KeptTexels::Compact() {
  if (kept_) return;
  // Rows that are dark at either end are dropped.
  const auto lit = [](const KeptRow& row) { return row.last >= row.first; };
  const auto firstLit = std::find_if(rows.begin(), rows.end(), lit);
  const auto end = std::find_if(rows.rbegin(), std::make_reverse_iterator(firstLit), lit).base();
  minY += static_cast<int>(firstLit - rows.begin());
  keptRows_ = static_cast<int>(end - firstLit);

  // The rows first, then their lit bytes and the slack: the block holds all that is drawn.
  const size_t rowBytes = static_cast<size_t>(keptRows_) * sizeof(KeptRow);
  size_t total = rowBytes + Modulation::kTexelSlack;
  for (auto row = firstLit; row != end; ++row) total += BytesOf(*row);
  const TexelBlock scratch = rgb;
  store_->Keep(total, rgb);
  kept_ = true;
  KeptRow* const keptRows = std::uninitialized_copy(firstLit, end, reinterpret_cast<KeptRow*>(rgb.data())) - keptRows_;
  std::uint8_t* to = rgb.data() + rowBytes;
  for (KeptRow* row = keptRows; row != keptRows + keptRows_; ++row) {
    const std::uint32_t bytes = BytesOf(*row);
    std::memcpy(to, scratch.data() + row->offset, bytes);
    row->offset = static_cast<std::uint32_t>(to - rgb.data());
    to += bytes;
  }
  std::memset(to, 0, Modulation::kTexelSlack);  // the slack, black
  std::vector<KeptRow>().swap(rows);
}

namespace {

// The cache lines of bytes from..to, asked for ahead of their reads.
void Prefetch(const std::uint8_t* from, const std::uint8_t* to) {
  constexpr std::uintptr_t kLine = 64;
  const auto* line = reinterpret_cast<const std::uint8_t*>(reinterpret_cast<std::uintptr_t>(from) & ~(kLine - 1));
  for (; line < to; line += kLine) __builtin_prefetch(line);
}

}  // namespace

KeptBlock KeptTexels::Block() const { return {rgb.data(), minY, minY + keptRows_}; }

void KeptBlock::PrefetchRows(const Rows& band) const {
  const int from = std::max(band.first, first), to = std::min(band.end, end);
  if (from >= to) return;
  Prefetch(bytes + static_cast<size_t>(from - first) * sizeof(KeptRow),
           bytes + static_cast<size_t>(to - first) * sizeof(KeptRow));
}

void KeptBlock::AddOnto(Image& frame, const Rows& band, const Modulation& modulation, RowSpan* touched) const {
  const int from = std::max(band.first, first), to = std::min(band.end, end);
  if (from >= to) return;
  const KeptRow* const rows = std::launder(reinterpret_cast<const KeptRow*>(bytes));
  modulation.AddRows(frame.at(0, from), frame.width, rows + (from - first), to - from, bytes,
                     touched ? touched + from : nullptr);
}

}  // namespace veloria::soft
