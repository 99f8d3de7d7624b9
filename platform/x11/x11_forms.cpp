#include "platform/x11/x11_forms.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

#include "platform/x11/refresh_rate.h"

namespace veloria {
namespace {

Window CreateOverrideRedirectWindow(Display* display) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = PixelOf(display, kBlack);
  attributes.event_mask = StructureNotifyMask;
  return XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                       CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
}

// The primary output's size from RandR; nothing when the server names no primary output.
bool PrimaryOutputSize(Display* display, ScreenSize& size) {
  int event = 0, error = 0;
  if (!XRRQueryExtension(display, &event, &error)) return false;
  const Window root = DefaultRootWindow(display);
  const RROutput primary = XRRGetOutputPrimary(display, root);
  if (primary == None) return false;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  if (!resources) return false;
  bool found = false;
  if (XRROutputInfo* output = XRRGetOutputInfo(display, resources, primary)) {
    if (output->crtc != None) {
      if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, output->crtc)) {
        size = {static_cast<int>(crtc->width), static_cast<int>(crtc->height)};
        found = size.width > 0 && size.height > 0;
        XRRFreeCrtcInfo(crtc);
      }
    }
    XRRFreeOutputInfo(output);
  }
  XRRFreeScreenResources(resources);
  return found;
}

}  // namespace

void SetWindowTitle(Display* display, Window window, const std::string& title) {
  XStoreName(display, window, title.c_str());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
}

X11Form::X11Form(Display* display, X11EventLoop& loop, const std::string& caption)
    : display_(display), loop_(loop), window_(CreateOverrideRedirectWindow(display)), canvas_(display, window_, 1, 1) {
  SetWindowTitle(display_, window_, caption);
}

X11Form::~X11Form() {
  loop_.Unwatch(window_);
  XDestroyWindow(display_, window_);
  XFlush(display_);
}

void X11Form::Place(int x, int y, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  XMoveResizeWindow(display_, window_, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  canvas_.Resize(width, height);
}

void X11Form::Show() {
  XMapRaised(display_, window_);
  XEvent event;
  do XWindowEvent(display_, window_, StructureNotifyMask, &event);
  while (event.type != MapNotify);
  WithXErrorsIgnored(display_, [&] { XSetInputFocus(display_, window_, RevertToParent, CurrentTime); });
}

void X11Form::SetBackgroundPicture(const Surface& picture) {
  const auto* pixmap = dynamic_cast<const X11Picture*>(&picture);
  if (!pixmap) return;
  XSetWindowBackgroundPixmap(display_, window_, pixmap->pixmap());
  XClearWindow(display_, window_);
}

void X11Form::OnKeyOrButtonDown(std::function<void()> handler) {
  XSelectInput(display_, window_, StructureNotifyMask | KeyPressMask | ButtonPressMask);
  loop_.Watch(window_, [handler = std::move(handler)](const XEvent& event) {
    if (event.type == KeyPress || event.type == ButtonPress) handler();
  });
}

ScreenSize X11Forms::PrimaryScreen() {
  Display* display = x_.display();
  if (!display) return {};
  ScreenSize size;
  if (PrimaryOutputSize(display, size)) return size;
  return {DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
}

int X11Forms::RefreshRate() { return CurrentRefreshRate(x_.display()); }

std::unique_ptr<Form> X11Forms::CreateForm(const std::string& caption) {
  return std::make_unique<X11Form>(x_.display(), loop_, caption);
}

std::unique_ptr<Surface> X11Forms::CreatePicture(int width, int height) {
  return std::make_unique<X11Picture>(x_.display(), width, height);
}

void X11Forms::CopyDesktop(Surface& picture, int width, int height) {
  Display* display = x_.display();
  auto* target = dynamic_cast<X11Picture*>(&picture);
  if (!display || !target || width <= 0 || height <= 0) return;
  const Window root = DefaultRootWindow(display);
  XGCValues values{};
  values.subwindow_mode = IncludeInferiors;  // the other programs' windows, as the screen shows them
  values.graphics_exposures = False;
  GC gc = XCreateGC(display, root, GCSubwindowMode | GCGraphicsExposures, &values);
  XCopyArea(display, root, target->pixmap(), gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0);
  XFreeGC(display, gc);
  XSync(display, False);
}

}  // namespace veloria
