#include "platform/wayland/buffer_turns.h"

namespace veloria {

std::optional<BufferTurns::Turn> BufferTurns::Next(int width, int height) {
  // The other one first: the last committed may still be on screen.
  for (const int index : {1 - last_, last_}) {
    Slot& slot = slots_[static_cast<size_t>(index)];
    if (slot.held) continue;
    const bool remake = slot.width != width || slot.height != height;
    slot.width = width;
    slot.height = height;
    return Turn{index, remake};
  }
  return std::nullopt;
}

void BufferTurns::Committed(int index) {
  slots_[static_cast<size_t>(index)].held = true;
  last_ = index;
}

void BufferTurns::Released(int index) { slots_[static_cast<size_t>(index)].held = false; }

}  // namespace veloria
