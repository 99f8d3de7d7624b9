/*
 * Reuses sampled triangles from one frame to the next. Find stamps a known entry with the frame
 * number, or makes one and queues it; SampleNew drops the entries without the current stamp, then
 * samples the queue; EndFrame advances the number. Find turns new triangles away by a running byte
 * total that SampleNew brings up to date.
 */
#include "platform/soft/kept_triangles.h"

#include <cstring>

namespace veloria::soft {

// FNV-1a over eight bytes at a time (every triangle of a frame goes through it), each step's high
// bits folded down, since a multiply carries only upwards and the table takes the low bits.
size_t KeptTriangles::KeyHash::operator()(const Key& key) const {
  std::uint64_t hash = 14695981039346656037ull;
  size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, key.data() + i, sizeof word);
    hash = (hash ^ word) * 1099511628211ull;
    hash ^= hash >> 32;
  }
  for (; i < key.size(); ++i) hash = (hash ^ key[i]) * 1099511628211ull;
  return static_cast<size_t>(hash);
}

std::shared_ptr<PreparedTriangle> KeptTriangles::Find(const Image& frame, const ClipVertex (&triangle)[3],
                                                      const DrawState& state,
                                                      const std::shared_ptr<const std::vector<TextureLevel>>& levels) {
  // Zeroed because the last byte is never written, yet is hashed and compared with the rest.
  Key key{};
  std::memcpy(key.data(), triangle, sizeof triangle);
  const void* texture = levels.get();
  std::memcpy(key.data() + sizeof triangle, &texture, sizeof texture);
  std::uint8_t* filtering = key.data() + sizeof triangle + sizeof texture;
  filtering[0] = static_cast<std::uint8_t>(state.magLinear | state.minLinear << 1);
  filtering[1] = static_cast<std::uint8_t>(state.mip);
  filtering[2] = static_cast<std::uint8_t>(state.cull);

  if (auto found = entries_.find(key); found != entries_.end()) {
    found->second.frame = frame_;
    return found->second.triangle;
  }
  // Only new triangles are refused; the total still counts old entries that SampleNew has yet to
  // drop.
  if (bytes_ >= kBudgetBytes) return nullptr;
  auto made = std::make_shared<PreparedTriangle>(frame, triangle, state, store_);
  bytes_ += made->KeptBytes();
  fresh_.push_back(made);
  entries_.emplace(key, Entry{made, levels, frame_});
  return made;
}

void KeptTriangles::SampleNew(const std::function<void(const std::vector<PreparedTriangle*>& batch)>& sample) {
  // The old first, so that the new ones' lit texels go where theirs were.
  for (auto entry = entries_.begin(); entry != entries_.end();) {
    if (entry->second.frame == frame_) {
      ++entry;
    } else {
      bytes_ -= entry->second.triangle->KeptBytes();
      entry = entries_.erase(entry);
    }
  }
  std::vector<PreparedTriangle*> batch;
  for (auto next = fresh_.begin(); next != fresh_.end();) {
    // An empty batch takes its first triangle whatever its size, so the outer loop always
    // advances; at 500 KiB a 300 KiB triangle still joins, ending the batch at 800.
    for (; next != fresh_.end() && (batch.empty() || store_->ScratchBytes() < kBatchBytes); ++next) {
      (*next)->RoomForKept();
      batch.push_back(next->get());
    }
    sample(batch);
    for (PreparedTriangle* triangle : batch) {
      // Compacting may change the size, so the total is adjusted around it and stays equal to what
      // erasing later subtracts.
      bytes_ -= triangle->KeptBytes();
      triangle->CompactKept();
      bytes_ += triangle->KeptBytes();
    }
    store_->LetGoScratch();
    batch.clear();
  }
  fresh_.clear();
}

void KeptTriangles::EndFrame() {
  store_->EndFrame();
  // Outdates every stamp: an entry stamped 5 is dropped by frame 6's SampleNew unless found again.
  ++frame_;
}

}  // namespace veloria::soft
