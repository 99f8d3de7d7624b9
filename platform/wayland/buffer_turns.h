// The rule by which two shared-memory buffers take turns: a frame is written only into a buffer
// that the compositor has released, the one written longest ago first, and a buffer is made anew
// only when the size changes.
#pragma once

#include <array>
#include <optional>

namespace veloria {

class BufferTurns {
 public:
  struct Turn {
    int index;    // the buffer to write
    bool remake;  // it has no buffer of that size yet
  };

  // The buffer for a frame of that size, or nothing while both are held by the compositor.
  std::optional<Turn> Next(int width, int height);
  // The frame in that buffer went to the compositor; it holds the buffer until Released.
  void Committed(int index);
  void Released(int index);

 private:
  struct Slot {
    int width = 0, height = 0;
    bool held = false;
  };
  std::array<Slot, 2> slots_;
  int last_ = 1;  // the buffer committed last
};

}  // namespace veloria
