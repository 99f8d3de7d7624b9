// A surface's frames through shared memory: two wl_shm buffers (XRGB8888) that take turns, each
// written only once the compositor has released it, and at most one frame on its way at a time:
// the next goes once the surface's frame callback has come, at the display's pace.
#pragma once

#include <wayland-client.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/wayland/buffer_turns.h"

namespace veloria {

class MemoryPicture;

class ShmPresenter {
 public:
  ShmPresenter(wl_shm* shm, wl_surface* surface);
  ~ShmPresenter();
  ShmPresenter(const ShmPresenter&) = delete;
  ShmPresenter& operator=(const ShmPresenter&) = delete;

  // A frame can go now: the last one's frame callback has come and a buffer is free.
  bool Ready();
  // Writes the picture into the free buffer and commits it with a frame callback; only when Ready.
  // False where no shared memory could be had.
  bool Present(const MemoryPicture& picture);

 private:
  struct Buffer {
    ShmPresenter* owner = nullptr;
    int index = 0;
    wl_buffer* buffer = nullptr;
    void* memory = nullptr;
    std::size_t bytes = 0;
  };
  static void Release(void* data, wl_buffer* buffer);
  static void FrameDone(void* data, wl_callback* callback, std::uint32_t time);
  bool Make(Buffer& buffer, int width, int height);
  void Drop(Buffer& buffer);

  wl_shm* shm_;
  wl_surface* surface_;
  BufferTurns turns_;
  std::array<Buffer, 2> buffers_;
  wl_callback* frame_ = nullptr;  // the frame callback not yet come
};

}  // namespace veloria
