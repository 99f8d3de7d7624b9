#include "platform/x11/x11_image.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "platform/x11/x11_surface.h"

namespace veloria {

namespace {

// How long a buffer waits for the server's word that it has read it before asking outright.
constexpr int kCompletionWaitMs = 250;

// An attach that the server refuses (a display on another machine) is reported as an X error.
bool attachFailed = false;
// Installed only around the attach in SharedBuffer; Xlib's default handler would end the program
// on the same error.
int NoteAttachError(Display*, XErrorEvent*) {
  attachFailed = true;
  return 0;
}

std::atomic<unsigned long long> drawnElsewhere{0};

}  // namespace

void NoteWindowDrawnElsewhere() { drawnElsewhere.fetch_add(1, std::memory_order_relaxed); }

X11ImageWriter::~X11ImageWriter() { Release(); }

void X11ImageWriter::Release() {
  if (shared_) XSync(display_, False);  // the server has read the last picture
  if (buffer_.image) {
    if (buffer_.shared.shmaddr) {
      XShmDetach(display_, &buffer_.shared);
      shmdt(buffer_.shared.shmaddr);
      buffer_.image->data = nullptr;
    }
    XDestroyImage(buffer_.image);
    buffer_ = Buffer{};
  }
  shared_ = false;
  width_ = height_ = 0;
  held_.Forget();
  shown_ = {};
}

// In memory shared with the X server where it offers that, so a picture is not sent over the
// connection.
bool X11ImageWriter::MakeSharedBuffer(int width, int height) {
  XShmSegmentInfo& shared = buffer_.shared;
  const int screen = DefaultScreen(display_);
  XImage* image = XShmCreateImage(display_, DefaultVisual(display_, screen), static_cast<unsigned>(DefaultDepth(display_, screen)),
                                  ZPixmap, nullptr, &shared, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image) return false;
  shared.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  void* memory = shared.shmid >= 0 ? shmat(shared.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
  if (memory == reinterpret_cast<void*>(-1)) {
    if (shared.shmid >= 0) shmctl(shared.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    shared = {};
    return false;
  }
  shared.shmaddr = image->data = static_cast<char*>(memory);
  shared.readOnly = False;
  XSync(display_, False);
  attachFailed = false;
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteAttachError);
  const bool attached = XShmAttach(display_, &shared) && (XSync(display_, False), !attachFailed);
  XSetErrorHandler(previous);
  shmctl(shared.shmid, IPC_RMID, nullptr);  // gone once both sides have let go
  if (!attached) {
    shmdt(shared.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    shared = {};
    return false;
  }
  buffer_.image = image;
  return true;
}

bool X11ImageWriter::MakeBuffer(int width, int height) {
  const int screen = DefaultScreen(display_);
  XImage* image = XCreateImage(display_, DefaultVisual(display_, screen), static_cast<unsigned>(DefaultDepth(display_, screen)),
                               ZPixmap, 0, nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (!image) return false;
  image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * height));
  if (!image->data) {
    XDestroyImage(image);
    return false;
  }
  buffer_.image = image;
  return true;
}

XImage* X11ImageWriter::NextBuffer(int width, int height) {
  if (width != width_ || height != height_ || !buffer_.image) {
    Release();
    shared_ = XShmQueryExtension(display_) && MakeSharedBuffer(width, height);
    if (shared_) completionType_ = XShmGetEventBase(display_) + ShmCompletion;
    if (!shared_ && !MakeBuffer(width, height)) return nullptr;
    width_ = width;
    height_ = height;
  }
  AwaitCompletion();
  return buffer_.image;
}

void X11ImageWriter::AwaitCompletion() {
  if (!buffer_.putRequest) return;
  TakeCompletions();
  // Xlib has seen the put processed once it has read anything the server sent after it: the
  // completion event, or a reply or event another part of the program took from the queue.
  while (buffer_.putRequest && LastKnownRequestProcessed(display_) < buffer_.putRequest) {
    pollfd input{ConnectionNumber(display_), POLLIN, 0};
    if (poll(&input, 1, kCompletionWaitMs) <= 0) {  // no word from the server: ask it
      XSync(display_, False);
      break;
    }
    TakeCompletions();
  }
  buffer_.putRequest = 0;
}

void X11ImageWriter::TakeCompletions() {
  // The predicate runs inside Xlib and calls none of it.
  const auto isOurs = [](Display*, XEvent* event, XPointer self) -> Bool {
    const auto* writer = reinterpret_cast<const X11ImageWriter*>(self);
    if (event->type != writer->completionType_) return False;
    const auto& completion = reinterpret_cast<const XShmCompletionEvent&>(*event);
    return writer->buffer_.image && writer->buffer_.shared.shmseg == completion.shmseg ? True : False;
  };
  XEvent event;
  while (XCheckIfEvent(display_, &event, isOurs, reinterpret_cast<XPointer>(this))) {
    const auto& completion = reinterpret_cast<const XShmCompletionEvent&>(event);
    if (completion.serial >= buffer_.putRequest) buffer_.putRequest = 0;
  }
}

PixelBox X11ImageWriter::Write(XImage* buffer, const Image& image, int width, int height) {
  // The usual TrueColor layout, 0x00RRGGBB in 32 bits in the machine's byte order: the stretch
  // writes the words themselves.
  const bool words = buffer->bits_per_pixel == 32 &&
                     buffer->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst) &&
                     buffer->red_mask == 0xFF0000 && buffer->green_mask == 0xFF00 && buffer->blue_mask == 0xFF;
  if (words)
    return stretcher_.ToWordsWhereLit(image, width, height, reinterpret_cast<std::uint32_t*>(buffer->data),
                                      buffer->bytes_per_line / 4, held_);
  held_.Forget();
  const Image* shown = &image;
  if (width != image.width || height != image.height) {
    if (stretched_.width != width || stretched_.height != height) stretched_ = Image(width, height);
    stretcher_.ToImage(image, stretched_);
    shown = &stretched_;
  }
  const PixelFormat pixelOf(display_);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const std::uint8_t* p = shown->at(column, row);
      XPutPixel(buffer, column, row, pixelOf(static_cast<Colour>(p[0]) << 16 | static_cast<Colour>(p[1]) << 8 | p[2]));
    }
  return {0, 0, width, height};
}

void X11ImageWriter::Put(Drawable target, GC gc, const Image& image, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0) return;
  XImage* buffer = NextBuffer(width, height);
  if (!buffer) return;
  PixelBox box = Write(buffer, image, width, height);
  // Outside the box the buffer holds what it held: where the drawable still shows that, the rest
  // need not go again.
  const Shown shown{target, x, y, drawnElsewhere.load(std::memory_order_relaxed)};
  if (shown != shown_) box = {0, 0, width, height};
  shown_ = shown;
  if (box.Empty()) return;
  const auto boxWidth = static_cast<unsigned>(box.width), boxHeight = static_cast<unsigned>(box.height);
  if (shared_) {
    XShmPutImage(display_, target, gc, buffer, box.x, box.y, x + box.x, y + box.y, boxWidth, boxHeight, True);
    buffer_.putRequest = NextRequest(display_) - 1;
  } else {
    XPutImage(display_, target, gc, buffer, box.x, box.y, x + box.x, y + box.y, boxWidth, boxHeight);
  }
}

}  // namespace veloria
