/*
 * Shows frames on a surface through shared-memory buffers. Draw gets a buffer from turns_ and
 * keeps its index in drawn_; Commit sends that buffer, passes the turn on and asks for a frame
 * callback, which keeps Ready false until FrameDone clears frame_. Release tells turns_ when the
 * compositor has let go of a buffer. Present does Draw, copy and Commit in one call.
 */
#include "platform/wayland/shm_presenter.h"

#include <sys/mman.h>
#include <unistd.h>

#include "platform/wayland/memory_picture.h"
#include "platform/wayland/opaque_words.h"

namespace veloria {

ShmPresenter::ShmPresenter(wl_shm* shm, wl_surface* surface) : shm_(shm), surface_(surface) {
  // Release gets only a Buffer pointer; owner and index lead it back to turns_ and the right turn.
  for (int i = 0; i < BufferTurns::kMost; ++i) {
    buffers_[static_cast<size_t>(i)].owner = this;
    buffers_[static_cast<size_t>(i)].index = i;
  }
}

ShmPresenter::~ShmPresenter() {
  if (frame_) wl_callback_destroy(frame_);
  for (Buffer& buffer : buffers_) Drop(buffer);
}

FrameTarget ShmPresenter::Draw(int width, int height) {
  if (!shm_ || width <= 0 || height <= 0) return {};
  const auto target = [](Buffer& buffer) {
    return FrameTarget{static_cast<std::uint32_t*>(buffer.memory), &buffer.held};
  };
  // Drawing again at the same size before a commit returns the same buffer and takes no further
  // turn.
  if (drawn_ >= 0) {
    Buffer& drawn = buffers_[static_cast<size_t>(drawn_)];
    if (drawn.width == width && drawn.height == height) return target(drawn);
  }
  // A buffer drawn at another size is given up here without being committed.
  drawn_ = -1;
  const auto turn = turns_.Next(width, height);
  if (!turn) return {};  // every one on screen or on its way: the frame waits for a release
  Buffer& buffer = buffers_[static_cast<size_t>(turn->index)];
  // The buffer is also null when an earlier Make failed, since Drop cleared it first; the next
  // Draw that gets this turn tries again.
  if (turn->remake || !buffer.buffer) {
    Drop(buffer);
    if (!Make(buffer, width, height)) return {};  // made anew next time
  }
  drawn_ = turn->index;
  return target(buffer);
}

bool ShmPresenter::Commit(std::span<const DamageRect> damage) {
  if (!Ready() || drawn_ < 0) return false;
  const Buffer& buffer = buffers_[static_cast<size_t>(drawn_)];
  wl_surface_attach(surface_, buffer.buffer, 0, 0);
  for (const DamageRect& rect : damage) wl_surface_damage_buffer(surface_, rect.x, rect.y, rect.width, rect.height);
  static const wl_callback_listener frameListener = {FrameDone};
  // The callback belongs to the state that the next commit applies, so it has to be asked for
  // before wl_surface_commit.
  frame_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frame_, &frameListener, this);
  wl_surface_commit(surface_);
  turns_.Committed(drawn_);
  drawn_ = -1;
  return true;
}

bool ShmPresenter::Present(const MemoryPicture& picture) {
  const int width = picture.Width(), height = picture.Height();
  // Tested before Draw, so that no picture is copied into a buffer that could not be committed
  // now.
  if (!Ready()) return false;
  const FrameTarget target = Draw(width, height);
  if (!target.words) return false;
  CopyOpaque(picture.Row(0), target.words, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // The copy overwrote the stretched rows. With the old record kept, a later stretch could take
  // rows for unchanged that now hold this picture.
  target.held->Forget();
  const DamageRect all{0, 0, width, height};
  return Commit({&all, 1});
}

bool ShmPresenter::Make(Buffer& buffer, int width, int height) {
  // Four bytes a pixel without padding: 1920 x 1080 gives a stride of 7680 and 8294400 bytes.
  const int stride = width * 4;
  buffer.bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  const int descriptor = memfd_create("veloria-frame", MFD_CLOEXEC);
  if (descriptor < 0) return false;
  if (ftruncate(descriptor, static_cast<off_t>(buffer.bytes)) != 0) {
    close(descriptor);
    return false;
  }
  void* memory = mmap(nullptr, buffer.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  if (memory == MAP_FAILED) {
    close(descriptor);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm_, descriptor, static_cast<std::int32_t>(buffer.bytes));
  buffer.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(descriptor);
  buffer.memory = memory;
  buffer.width = width;
  buffer.height = height;
  static const wl_buffer_listener listener = {Release};
  // The listener keeps this address, which holds because buffers_ is an array inside a presenter
  // that cannot be copied.
  wl_buffer_add_listener(buffer.buffer, &listener, &buffer);
  return true;
}

// Works on a buffer that was never made too, and resets the fields so that Make can fill them
// again.
void ShmPresenter::Drop(Buffer& buffer) {
  if (buffer.buffer) wl_buffer_destroy(buffer.buffer);
  if (buffer.memory) munmap(buffer.memory, buffer.bytes);
  buffer.buffer = nullptr;
  buffer.memory = nullptr;
  buffer.width = buffer.height = 0;
  buffer.held.Forget();
}

void ShmPresenter::Release(void* data, wl_buffer*) {
  auto* buffer = static_cast<Buffer*>(data);
  buffer->owner->turns_.Released(buffer->index);
}

void ShmPresenter::FrameDone(void* data, wl_callback* callback, std::uint32_t) {
  auto* self = static_cast<ShmPresenter*>(data);
  wl_callback_destroy(callback);
  self->frame_ = nullptr;
}

}  // namespace veloria
