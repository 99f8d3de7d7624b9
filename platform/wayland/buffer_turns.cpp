#include "platform/wayland/buffer_turns.h"

#include <tuple>

namespace veloria {

std::optional<BufferTurns::Turn> BufferTurns::Next(int width, int height) {
  // Of the buffers not held: not the last committed (it may still be on screen), then one already
  // made, then the one committed longest ago.
  const auto rank = [this](const Slot& slot) {
    const bool made = slot.width > 0 || slot.height > 0;
    return std::tuple{commits_ > 0 && slot.committed == commits_, !made, slot.committed};
  };
  Slot* best = nullptr;
  int index = -1;
  for (int i = 0; i < kMost; ++i) {
    Slot& slot = slots_[static_cast<size_t>(i)];
    if (slot.held || (best && rank(*best) <= rank(slot))) continue;
    best = &slot;
    index = i;
  }
  if (!best) return std::nullopt;
  const bool remake = best->width != width || best->height != height;
  best->width = width;
  best->height = height;
  return Turn{index, remake};
}

void BufferTurns::Committed(int index) {
  Slot& slot = slots_[static_cast<size_t>(index)];
  slot.held = true;
  slot.committed = ++commits_;
}

void BufferTurns::Released(int index) { slots_[static_cast<size_t>(index)].held = false; }

}  // namespace veloria
