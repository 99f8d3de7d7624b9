/*
 * Runs the screensaver's own windows on X11. The forms object chooses the monitors once, makes one
 * screen hold with the first form and lends it to each form; a form joins the hold when it is
 * shown and leaves it when it is destroyed. Showing blocks until the server reports the window
 * mapped. Pictures are X11Picture objects, and the background and desktop copies pass over any
 * other surface.
 */
#include "platform/x11/x11_forms.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <vector>

#include "platform/x11/black_window.h"
#include "platform/x11/refresh_rate.h"
#include "platform/x11/x11_image.h"

namespace veloria {
namespace {

// The monitors of RandR 1.5, so that those set with xrandr --setmonitor count too; none before 1.5.
std::vector<Monitor> RandrMonitors(Display* display) {
  int event = 0, error = 0, major = 0, minor = 0;
  // Version 1.4 gives an empty list, while 1.5 or 2.0 goes on; with an empty list ChooseMonitors
  // falls back to the whole screen.
  if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
      (major == 1 && minor < 5))
    return {};
  int count = 0;
  XRRMonitorInfo* found = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  if (!found) return {};
  std::vector<Monitor> monitors;
  monitors.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    monitors.push_back({{found[i].x, found[i].y, found[i].width, found[i].height}, found[i].primary != 0});
  XRRFreeMonitors(found);
  return monitors;
}

}  // namespace

void SetWindowTitle(Display* display, Window window, const std::string& title) {
  XStoreName(display, window, title.c_str());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
}

X11Form::X11Form(Display* display, X11EventLoop& loop, const std::string& caption, ScreenHold& hold)
    : display_(display),
      loop_(loop),
      hold_(hold),
      window_(CreateBlackWindow(display, {0, 0, 1, 1}, StructureNotifyMask)),
      canvas_(display, window_, 1, 1) {
  SetWindowTitle(display_, window_, caption);
}

X11Form::~X11Form() {
  // Leaves the hold and the loop first: a raise or a grab after the destroy would name a window
  // that no longer exists.
  hold_.Remove(window_);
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
  // The grab follows the map at once, in the same batch of requests: no key pressed after the
  // window shows can reach the window below it.
  hold_.Add(window_);
  // The focus request needs a viewable window, so MapNotify is awaited. The wait ends only because
  // StructureNotifyMask is selected on the window; other structure events met on the way are
  // dropped, which costs nothing here as Place has already sized the canvas.
  XEvent event;
  do XWindowEvent(display_, window_, StructureNotifyMask, &event);
  while (event.type != MapNotify);
  WithXErrorsIgnored(display_, [&] { XSetInputFocus(display_, window_, RevertToParent, CurrentTime); });
}

void X11Form::SetBackgroundPicture(const Surface& picture) {
  const auto* pixmap = dynamic_cast<const X11Picture*>(&picture);
  if (!pixmap) return;
  XSetWindowBackgroundPixmap(display_, window_, pixmap->pixmap());
  // Setting a background paints nothing by itself; the clear makes the server draw it.
  XClearWindow(display_, window_);
  NoteWindowDrawnElsewhere();
}

void X11Form::OnKeyOrButtonDown(std::function<void()> handler) {
  // This call replaces the mask set at creation, so StructureNotifyMask is repeated; without it
  // Show would wait for ever.
  XSelectInput(display_, window_, StructureNotifyMask | KeyPressMask | ButtonPressMask);
  loop_.Watch(window_, [handler = std::move(handler)](const XEvent& event) {
    if (event.type == KeyPress || event.type == ButtonPress) handler();
  });
}

ScreenArea X11Forms::PrimaryScreen() { return x_.display() ? Monitors().scene : ScreenArea{}; }

const MonitorChoice& X11Forms::Monitors() {
  if (!monitors_) {
    Display* display = x_.display();
    const ScreenArea wholeScreen{0, 0, DisplayWidth(display, DefaultScreen(display)),
                                 DisplayHeight(display, DefaultScreen(display))};
    monitors_ = ChooseMonitors(RandrMonitors(display), wholeScreen);
  }
  return *monitors_;
}

int X11Forms::RefreshRate() { return CurrentRefreshRate(x_.display()); }

std::unique_ptr<Form> X11Forms::CreateForm(const std::string& caption) {
  // Each form keeps a reference to the hold, so the hold must outlive them.
  if (!hold_) hold_ = std::make_unique<ScreenHold>(x_.display(), loop_, Monitors().covered);
  return std::make_unique<X11Form>(x_.display(), loop_, caption, *hold_);
}

std::unique_ptr<Surface> X11Forms::CreatePicture(int width, int height) {
  return std::make_unique<X11Picture>(x_.display(), width, height);
}

void X11Forms::CopyDesktop(Surface& picture, int x, int y, int width, int height) {
  Display* display = x_.display();
  auto* target = dynamic_cast<X11Picture*>(&picture);
  if (!display || !target || width <= 0 || height <= 0) return;
  const Window root = DefaultRootWindow(display);
  XGCValues values{};
  values.subwindow_mode = IncludeInferiors;  // the other programs' windows, as the screen shows them
  // Otherwise the copy would put GraphicsExpose or NoExpose events in the queue.
  values.graphics_exposures = False;
  GC gc = XCreateGC(display, root, GCSubwindowMode | GCGraphicsExposures, &values);
  XCopyArea(display, root, target->pixmap(), gc, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0);
  XFreeGC(display, gc);
  // Waits until the server has done the copy, so the picture holds the desktop as it was before
  // anything the caller does next.
  XSync(display, False);
}

}  // namespace veloria
