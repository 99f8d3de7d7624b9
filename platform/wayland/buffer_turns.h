// The rule by which shared-memory buffers take turns: a frame is written only into a buffer that
// the compositor does not hold, not into the one committed last while another will do, the one
// committed longest ago first; a third buffer is made only while the compositor holds the other
// two, and a buffer is made anew only when the size changes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace veloria {

class BufferTurns {
 public:
  static constexpr int kMost = 3;
  struct Turn {
    int index;    // the buffer to write
    bool remake;  // it has no buffer of that size yet
  };

  // The buffer for a frame of that size, or nothing while the compositor holds all of them.
  std::optional<Turn> Next(int width, int height);
  // The frame in that buffer went to the compositor; it holds the buffer until Released.
  void Committed(int index);
  void Released(int index);

 private:
  struct Slot {
    int width = 0, height = 0;  // 0 x 0 while never written
    bool held = false;
    std::uint64_t committed = 0;  // when it went last, counted in commits; 0 never
  };
  std::array<Slot, kMost> slots_;
  std::uint64_t commits_ = 0;
};

}  // namespace veloria
