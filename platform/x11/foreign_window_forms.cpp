/*
 * Lets the screensaver draw into a window it did not create. One canvas, owned by the forms
 * object, is shared by the forms handed out; it takes the window's size at the start and follows
 * it through the structure events that the loop delivers. Calls that would move, show or decorate
 * the window do nothing. A separate lookup walks the root's children for a marked window.
 */
#include "platform/x11/foreign_window_forms.h"

#include <X11/Xatom.h>

#include "platform/x11/refresh_rate.h"
#include "platform/x11/x11_image.h"

namespace veloria {
namespace {

ScreenSize WindowSize(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return {0, 0};
  return {attributes.width, attributes.height};
}

// The form is the window: placing and showing it is its owner's business.
class ForeignForm final : public Form {
 public:
  ForeignForm(Window window, Surface& canvas) : window_(window), canvas_(canvas) {}
  WindowId Handle() const override { return window_; }
  void Place(int, int, int, int) override {}
  void Show() override {}
  Surface& Canvas() override { return canvas_; }
  void SetBackgroundPicture(const Surface&) override {}
  void OnKeyOrButtonDown(std::function<void()>) override {}

 private:
  Window window_;
  // Belongs to the ForeignWindowForms that made this form, so the form must not be used after that
  // object is gone.
  Surface& canvas_;
};

}  // namespace

Window VirtualRootWindow(Display* display) {
  const Window root = DefaultRootWindow(display);
  const Atom vroot = XInternAtom(display, "__SWM_VROOT", False);
  Window rootReturn = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = root;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
    // The search stops at the first child with a valid mark.
    for (unsigned i = 0; i < count && found == root; ++i) {
      Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      // Xlib hands out format 32 items as unsigned long, 8 bytes each on 64-bit Linux, so the
      // value is read through that type and not as a 32-bit integer. The length of 1 asks for a
      // single item.
      if (XGetWindowProperty(display, children[i], vroot, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                             &data) == Success &&
          type == XA_WINDOW && format == 32 && items == 1)
        found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
      // Xlib may allocate data even when the type or format does not match, so it is freed
      // whatever the test said.
      if (data) XFree(data);
    }
    if (children) XFree(children);
  }
  return found;
}

ForeignWindowForms::ForeignWindowForms(Display* display, X11EventLoop& loop, Window window)
    : display_(display), loop_(loop), window_(window), canvas_(display, window, 1, 1) {
  const ScreenSize size = WindowSize(display_, window_);
  canvas_.Resize(size.width, size.height);
  // Events every client may watch: resizes and the end, and exposures, after which the server has
  // painted the window's own background where the frames' black was.
  XSelectInput(display_, window_, StructureNotifyMask | ExposureMask);
  loop_.Watch(window_, [this](const XEvent& event) { OnEvent(event); });
}

// The watcher captures this, so it has to leave the loop before the object goes.
ForeignWindowForms::~ForeignWindowForms() { loop_.Unwatch(window_); }

void ForeignWindowForms::OnEvent(const XEvent& event) {
  if (event.type == ConfigureNotify) canvas_.Resize(event.xconfigure.width, event.xconfigure.height);
  if (event.type == Expose) NoteWindowDrawnElsewhere();
  if (event.type == DestroyNotify && onWindowGone_) onWindowGone_();
}

ScreenArea ForeignWindowForms::PrimaryScreen() {
  const ScreenSize size = WindowSize(display_, window_);
  return {0, 0, size.width, size.height};
}

int ForeignWindowForms::RefreshRate() { return CurrentRefreshRate(display_); }

std::unique_ptr<Form> ForeignWindowForms::CreateForm(const std::string&) {
  return std::make_unique<ForeignForm>(window_, canvas_);
}

std::unique_ptr<Surface> ForeignWindowForms::CreatePicture(int width, int height) {
  return std::make_unique<X11Picture>(display_, width, height);
}

void ForeignWindowForms::CopyDesktop(Surface&, int, int, int, int) {}

}  // namespace veloria
