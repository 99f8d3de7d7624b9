/*
 * Copies a part of an output's picture into a MemoryPicture. CopyOutput asks for a frame, and the
 * listener functions note the compositor's answers in a Capture on its stack; they run inside
 * DispatchUntil, which waits first for a buffer description and then for ready or failed. Between
 * the two waits a SharedMemory of the offered size is made and handed over. CopyRows reads it only
 * after ready, so each earlier way out leaves the picture as it was.
 */
#include "platform/wayland/screencopy.h"

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/wayland/memory_picture.h"
#include "platform/wayland/wayland_connection.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace veloria {
namespace {

// A compositor that takes longer than this leaves the intro on black rather than hang it.
constexpr std::chrono::seconds kAnswerWithin{2};

struct Offer {
  std::uint32_t format = 0;
  int width = 0, height = 0, stride = 0;
};

struct Capture {
  std::optional<Offer> offer;  // the first buffer kind in a format we read
  bool described = false;      // version 3: all buffer kinds told
  bool yInvert = false;
  bool ready = false, failed = false;
};

// The 32-bit formats of wl_shm that hold red, green and blue in one word: XRGB/ARGB as our words
// are, XBGR/ABGR with red and blue swapped.
bool RedFirst(std::uint32_t format) { return format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888; }
bool Readable(std::uint32_t format) {
  return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 || RedFirst(format);
}

void Buffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width, std::uint32_t height,
            std::uint32_t stride) {
  auto* capture = static_cast<Capture*>(data);
  // The first readable offer stays and later ones are passed over. The stride test makes sure a
  // row holds width words of 4 bytes: a width of 1920 needs a stride of at least 7680.
  if (!capture->offer && Readable(format) && stride >= width * 4)
    capture->offer = Offer{format, static_cast<int>(width), static_cast<int>(height), static_cast<int>(stride)};
}
void Flags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
  static_cast<Capture*>(data)->yInvert = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}
void Ready(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
  static_cast<Capture*>(data)->ready = true;
}
void Failed(void* data, zwlr_screencopy_frame_v1*) { static_cast<Capture*>(data)->failed = true; }
// libwayland aborts on an event whose listener slot is null, so events of no use here still need a
// function.
void Damage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void Dmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {}
void BufferDone(void* data, zwlr_screencopy_frame_v1*) { static_cast<Capture*>(data)->described = true; }

// Memory shared with the compositor for one copy.
class SharedMemory {
 public:
  SharedMemory(wl_shm* shm, const Offer& offer)
      : bytes_(static_cast<std::size_t>(offer.stride) * static_cast<std::size_t>(offer.height)) {
    const int descriptor = memfd_create("veloria-snapshot", MFD_CLOEXEC);
    if (descriptor < 0) return;
    // A new memfd is empty. It has to grow to its full size before use, since touching mapped
    // pages past its end raises SIGBUS.
    if (ftruncate(descriptor, static_cast<off_t>(bytes_)) == 0) {
      void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
      if (memory != MAP_FAILED) {
        memory_ = memory;
        wl_shm_pool* pool = wl_shm_create_pool(shm, descriptor, static_cast<std::int32_t>(bytes_));
        buffer_ = wl_shm_pool_create_buffer(pool, 0, offer.width, offer.height, offer.stride, offer.format);
        // The buffer keeps the pool's memory alive on the compositor's side, so the pool can go at
        // once.
        wl_shm_pool_destroy(pool);
      }
    }
    // Neither side needs this descriptor any more: the mapping outlives it, and libwayland
    // duplicated it when the pool request was made.
    close(descriptor);
  }
  ~SharedMemory() {
    if (buffer_) wl_buffer_destroy(buffer_);
    if (memory_) munmap(memory_, bytes_);
  }
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  wl_buffer* buffer() const { return buffer_; }
  const std::uint8_t* bytes() const { return static_cast<const std::uint8_t*>(memory_); }

 private:
  std::size_t bytes_;
  void* memory_ = nullptr;
  wl_buffer* buffer_ = nullptr;
};

void CopyRows(const std::uint8_t* memory, const Offer& offer, bool yInvert, MemoryPicture& picture, int x, int y,
              int width, int height) {
  for (int row = 0; row < height; ++row) {
    // Rows and columns outside the output are skipped, not clamped, so those pixels of the picture
    // keep what they held. With y = -10, the picture's rows 0 to 9 stay as they are.
    const int sourceRow = y + row;
    if (row >= picture.Height() || sourceRow < 0 || sourceRow >= offer.height) continue;
    // An inverted frame is stored bottom row first: at a height of 1080, row 0 of the output is
    // stored row 1079.
    const int stored = yInvert ? offer.height - 1 - sourceRow : sourceRow;
    const auto* from = reinterpret_cast<const std::uint32_t*>(memory + static_cast<std::size_t>(stored) *
                                                                           static_cast<std::size_t>(offer.stride));
    std::uint32_t* to = picture.Row(row);
    for (int column = 0; column < width && column < picture.Width(); ++column) {
      const int sourceColumn = x + column;
      if (sourceColumn < 0 || sourceColumn >= offer.width) continue;
      const std::uint32_t word = from[sourceColumn];
      // Swaps red and blue where red is in the low byte: 0x00112233 becomes 0x00332211. Both
      // branches leave the top byte zero, so the alpha of ARGB or ABGR is dropped.
      to[column] =
          RedFirst(offer.format) ? (word & 0xFF) << 16 | (word & 0xFF00) | (word >> 16 & 0xFF) : word & 0xFFFFFF;
    }
  }
  picture.Changed();
}

}  // namespace

bool CopyOutput(WaylandConnection& connection, WaylandOutput& output, MemoryPicture& picture, int x, int y, int width,
                int height) {
  if (!connection.screencopy() || !connection.shm() || width <= 0 || height <= 0) return false;
  static const zwlr_screencopy_frame_v1_listener listener = {Buffer, Flags, Ready, Failed, Damage, Dmabuf, BufferDone};
  Capture capture;
  // The 0 leaves the cursor out. The whole output is captured; x, y, width and height are applied
  // later, in CopyRows.
  zwlr_screencopy_frame_v1* frame =
      zwlr_screencopy_manager_v1_capture_output(connection.screencopy(), 0, output.output);
  zwlr_screencopy_frame_v1_add_listener(frame, &listener, &capture);
  // Version 3 tells when all buffer kinds are told; before it the first buffer event is all.
  const bool tellsDone = zwlr_screencopy_frame_v1_get_version(frame) >= 3;
  bool copied = false;
  // A failure ends the wait early. From version 3 on, the wait can also end with no readable
  // format offered, hence the test of the offer after it.
  if (connection.DispatchUntil(
          [&] { return capture.failed || (tellsDone ? capture.described : capture.offer.has_value()); },
          kAnswerWithin) &&
      capture.offer && !capture.failed) {
    SharedMemory memory(connection.shm(), *capture.offer);
    if (memory.buffer()) {
      zwlr_screencopy_frame_v1_copy(frame, memory.buffer());
      // This wait has a time limit of its own, so both together may take up to twice
      // kAnswerWithin.
      if (connection.DispatchUntil([&] { return capture.ready || capture.failed; }, kAnswerWithin) && capture.ready) {
        CopyRows(memory.bytes(), *capture.offer, capture.yInvert, picture, x, y, width, height);
        copied = true;
      }
    }
  }
  // Every path after the request ends here. The frame must go before the function returns, because
  // its listener points at the Capture on this stack.
  zwlr_screencopy_frame_v1_destroy(frame);
  return copied;
}

}  // namespace veloria
