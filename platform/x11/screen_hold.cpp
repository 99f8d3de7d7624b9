/*
 * Keeps the screensaver's windows on top and the input with them. Adding a window maps the covers
 * if it is the first, raises the whole stack and then grabs for the newest; a timer repeats the
 * grab until both devices are held. Root events about other programs' windows trigger another
 * raise, and removing the last window stops the timer and hides the covers.
 */
#include "platform/x11/screen_hold.h"

#include <algorithm>

#include "platform/x11/black_window.h"

namespace veloria {
namespace {

constexpr int kGrabRetryMs = 5;

}  // namespace

ScreenHold::ScreenHold(Display* display, X11EventLoop& loop, const std::vector<ScreenArea>& covered)
    : display_(display), loop_(loop), retry_(loop.CreateTimer(kGrabRetryMs, [this] { Grab(); })) {
  for (const ScreenArea& area : covered) covers_.push_back(CreateBlackWindow(display_, area, NoEventMask));
  // Every map and restacking of the root's children comes here.
  const Window root = DefaultRootWindow(display_);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, root, &attributes);
  // XSelectInput replaces this client's whole mask on the root, so the events it had already
  // selected are added back in.
  XSelectInput(display_, root, attributes.your_event_mask | SubstructureNotifyMask);
  loop_.Watch(root, [this](const XEvent& event) {
    const Window changed = event.type == MapNotify ? event.xmap.window
                           : event.type == ConfigureNotify ? event.xconfigure.window
                                                            : None;
    // Raising our own windows reports ConfigureNotify here too; answering those could set off
    // raise after raise without end.
    if (changed != None && !IsOurs(changed)) RaiseAll();
  });
}

ScreenHold::~ScreenHold() {
  loop_.Unwatch(DefaultRootWindow(display_));
  if (keyboard_) XUngrabKeyboard(display_, CurrentTime);
  if (pointer_) XUngrabPointer(display_, CurrentTime);
  for (const Window cover : covers_) XDestroyWindow(display_, cover);
  XFlush(display_);
}

void ScreenHold::Add(Window window) {
  if (windows_.empty())
    for (const Window cover : covers_) XMapWindow(display_, cover);
  windows_.push_back(window);
  RaiseAll();
  keyboard_ = pointer_ = false;  // a grab moves to the newest window
  Grab();
}

void ScreenHold::Remove(Window window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
  if (!windows_.empty()) return;
  retry_->SetEnabled(false);
  for (const Window cover : covers_) XUnmapWindow(display_, cover);
  XFlush(display_);
}

void ScreenHold::Grab() {
  if (windows_.empty()) return;
  const Window top = windows_.back();
  // A device already held is not asked for again: with the keyboard won and the pointer refused,
  // the next tick tries only the pointer.
  if (!keyboard_) keyboard_ = XGrabKeyboard(display_, top, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  if (!pointer_)
    pointer_ = XGrabPointer(display_, top, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                            CurrentTime) == GrabSuccess;
  retry_->SetEnabled(!(keyboard_ && pointer_));
}

void ScreenHold::RaiseAll() {
  // Each raise puts its window above those raised before it, so the covers go first and the newest
  // window, raised last, ends on top.
  for (const Window cover : covers_) XRaiseWindow(display_, cover);
  for (const Window window : windows_) XRaiseWindow(display_, window);
  XFlush(display_);
}

bool ScreenHold::IsOurs(Window window) const {
  return std::find(windows_.begin(), windows_.end(), window) != windows_.end() ||
         std::find(covers_.begin(), covers_.end(), window) != covers_.end();
}

}  // namespace veloria
