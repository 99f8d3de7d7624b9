// A surface's frames through shared memory: wl_shm buffers (XRGB8888) that take turns, each
// written only while the compositor does not hold it, and at most one frame on its way at a time:
// the next is committed once the surface's frame callback has come, at the display's pace. A
// frame is written straight into the buffer it goes in, and only what changed is damaged. Each
// buffer remembers what it holds, so that a frame rewrites only the rows that change there.
#pragma once

#include <wayland-client.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/image_stretch.h"
#include "platform/wayland/buffer_turns.h"
#include "platform/wayland/frame_damage.h"

namespace veloria {

class MemoryPicture;

// A buffer to write a frame into, width words a row, and what it holds.
struct FrameTarget {
  std::uint32_t* words = nullptr;
  StretchedRows* held = nullptr;
};

class ShmPresenter {
 public:
  ShmPresenter(wl_shm* shm, wl_surface* surface);
  ~ShmPresenter();
  ShmPresenter(const ShmPresenter&) = delete;
  ShmPresenter& operator=(const ShmPresenter&) = delete;

  // A frame can be committed now: the last one's frame callback has come.
  bool Ready() const { return !frame_ && shm_; }
  // The buffer the next frame is written into, width words a row: the same one until it is
  // committed, and one the compositor does not hold. Null while it holds every one, or where no
  // shared memory could be had.
  FrameTarget Draw(int width, int height);
  // Commits the buffer drawn last with a frame callback, the rectangles given damaged; only when
  // Ready and a buffer was drawn since the last commit. False otherwise.
  bool Commit(std::span<const DamageRect> damage);
  // Draws the picture and commits it, all of it damaged; only when Ready.
  bool Present(const MemoryPicture& picture);

 private:
  struct Buffer {
    ShmPresenter* owner = nullptr;
    int index = 0;
    wl_buffer* buffer = nullptr;
    void* memory = nullptr;
    std::size_t bytes = 0;
    int width = 0, height = 0;
    StretchedRows held;  // of what the frames stretched into it left; forgotten by anything else
  };
  static void Release(void* data, wl_buffer* buffer);
  static void FrameDone(void* data, wl_callback* callback, std::uint32_t time);
  bool Make(Buffer& buffer, int width, int height);
  void Drop(Buffer& buffer);

  wl_shm* shm_;
  wl_surface* surface_;
  BufferTurns turns_;
  std::array<Buffer, BufferTurns::kMost> buffers_;
  int drawn_ = -1;                // the buffer written and not yet committed
  wl_callback* frame_ = nullptr;  // the frame callback not yet come
};

}  // namespace veloria
