/*
 * Put scales an image into a client-side XImage and sends that to a drawable. Buffer keeps the
 * XImage while the requested size stays the same; for another size it releases the old one, tries
 * SharedBuffer and falls back to malloc memory. shared_.shmaddr tells the two kinds apart: while
 * it is set the server reads the pixels from the segment itself, so the code waits for the server
 * before it overwrites or detaches them.
 */
#include "platform/x11/x11_image.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstdint>
#include <cstdlib>

#include "platform/x11/x11_surface.h"

namespace veloria {

namespace {

// An attach that the server refuses (a display on another machine) is reported as an X error.
bool attachFailed = false;
// Installed only around the attach in SharedBuffer; Xlib's default handler would end the program
// on the same error.
int NoteAttachError(Display*, XErrorEvent*) {
  attachFailed = true;
  return 0;
}

}  // namespace

X11ImageWriter::~X11ImageWriter() { Release(); }

void X11ImageWriter::Release() {
  if (!buffer_) return;
  if (shared_.shmaddr) {
    XSync(display_, False);  // the server has read the last picture
    XShmDetach(display_, &shared_);
    shmdt(shared_.shmaddr);
    shared_.shmaddr = nullptr;
    // XDestroyImage frees the data pointer with free, which must not be given an address that came
    // from shmat.
    buffer_->data = nullptr;
  }
  XDestroyImage(buffer_);
  buffer_ = nullptr;
}

// In memory shared with the X server where it offers that, so a picture is not sent over the
// connection.
XImage* X11ImageWriter::SharedBuffer(int width, int height) {
  if (!XShmQueryExtension(display_)) return nullptr;
  const int screen = DefaultScreen(display_);
  XImage* image = XShmCreateImage(display_, DefaultVisual(display_, screen), static_cast<unsigned>(DefaultDepth(display_, screen)),
                                  ZPixmap, nullptr, &shared_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image) return nullptr;
  shared_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  // shmat reports failure as -1, so a failed shmget takes the same value and one test covers both.
  void* memory = shared_.shmid >= 0 ? shmat(shared_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
  if (memory == reinterpret_cast<void*>(-1)) {
    if (shared_.shmid >= 0) shmctl(shared_.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return nullptr;
  }
  shared_.shmaddr = image->data = static_cast<char*>(memory);
  shared_.readOnly = False;
  // Errors of earlier requests are delivered to the handler in place before the swap, so they are
  // not mistaken for a refused attach.
  XSync(display_, False);
  attachFailed = false;
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteAttachError);
  // XShmAttach merely queues the request; a refusal is known only after the sync, so the flag is
  // read behind it.
  const bool attached = XShmAttach(display_, &shared_) && (XSync(display_, False), !attachFailed);
  XSetErrorHandler(previous);
  // Marked for removal already here, so the segment does not stay behind if the program crashes.
  shmctl(shared_.shmid, IPC_RMID, nullptr);  // gone once both sides have let go
  if (!attached) {
    shmdt(shared_.shmaddr);
    shared_.shmaddr = nullptr;
    image->data = nullptr;
    XDestroyImage(image);
    return nullptr;
  }
  return image;
}

XImage* X11ImageWriter::Buffer(int width, int height) {
  if (buffer_ && buffer_->width == width && buffer_->height == height) {
    if (shared_.shmaddr) XSync(display_, False);  // the server is done with the last picture
    return buffer_;
  }
  Release();
  if ((buffer_ = SharedBuffer(width, height))) return buffer_;
  const int screen = DefaultScreen(display_);
  // With 0 as the line length Xlib works out bytes_per_line itself, padded to 32 bits; the
  // allocation below uses that value.
  buffer_ = XCreateImage(display_, DefaultVisual(display_, screen), static_cast<unsigned>(DefaultDepth(display_, screen)),
                         ZPixmap, 0, nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (!buffer_) return nullptr;
  // It has to come from malloc, because XDestroyImage releases it with free.
  buffer_->data = static_cast<char*>(std::malloc(static_cast<size_t>(buffer_->bytes_per_line) * height));
  if (!buffer_->data) {
    XDestroyImage(buffer_);
    buffer_ = nullptr;
  }
  return buffer_;
}

void X11ImageWriter::Put(Drawable target, GC gc, const Image& image, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0) return;
  XImage* buffer = Buffer(width, height);
  if (!buffer) return;
  // The usual TrueColor layout, 0x00RRGGBB in 32 bits in the machine's byte order: the stretch
  // writes the words themselves.
  const bool words = buffer->bits_per_pixel == 32 &&
                     buffer->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst) &&
                     buffer->red_mask == 0xFF0000 && buffer->green_mask == 0xFF00 && buffer->blue_mask == 0xFF;
  if (words) {
    // The stride is passed in words, not bytes: a line of 2560 bytes gives 640.
    stretcher_.ToWords(image, width, height, reinterpret_cast<std::uint32_t*>(buffer->data), buffer->bytes_per_line / 4);
  } else {
    const Image* shown = &image;
    if (width != image.width || height != image.height) {
      // The intermediate image is kept between calls and made anew only when the target size
      // changes.
      if (stretched_.width != width || stretched_.height != height) stretched_ = Image(width, height);
      stretcher_.ToImage(image, stretched_);
      shown = &stretched_;
    }
    const PixelFormat pixelOf(display_);
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column) {
        const std::uint8_t* p = shown->at(column, row);
        // The bytes are joined as red, green, blue before conversion: 0x12, 0x34, 0x56 become
        // 0x123456.
        XPutPixel(buffer, column, row, pixelOf(static_cast<Colour>(p[0]) << 16 | static_cast<Colour>(p[1]) << 8 | p[2]));
      }
  }
  // No completion event is asked for (the final False), which is why Buffer syncs before a shared
  // buffer is filled again.
  if (shared_.shmaddr)
    XShmPutImage(display_, target, gc, buffer, 0, 0, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), False);
  else
    XPutImage(display_, target, gc, buffer, 0, 0, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

}  // namespace veloria
