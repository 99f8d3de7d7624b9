/*
 * Shows a picture inside a window that belongs to someone else, given by its number. The platform
 * object measures that window and makes the form; the form moves its own window into it, and
 * paints a pixmap once that becomes the window's background, so the server repaints uncovered
 * parts with no drawing code here. SetParent, PlaceTwips and PlacePicture must come before Show,
 * which uses what they stored. The end is reported through the handler given to OnUnload, which
 * Show may already call.
 */
#include "platform/x11/x11_preview.h"

#include <algorithm>

#include "core/number_text.h"
#include "platform/x11/x11_forms.h"
#include "platform/x11/x11_image.h"
#include "platform/x11/x11_surface.h"

namespace veloria {
namespace {

// 100 twips are 6.67 pixels and give 7; 7 twips give 0. Where the rounding yields no value the
// result is 0, which PlaceTwips and Show treat as no size.
int TwipsToPixels(int twips) { return RoundHalfEvenTo<int>(twips / kX11TwipsPerPixel).value_or(0); }

Atom DeleteWindowAtom(Display* display) { return XInternAtom(display, "WM_DELETE_WINDOW", False); }

}  // namespace

X11PreviewForm::X11PreviewForm(Display* display, X11EventLoop& loop, std::optional<Image> picture,
                               const std::string& caption)
    : display_(display), loop_(loop), picture_(std::move(picture)) {
  XSetWindowAttributes attributes{};
  attributes.background_pixel = PixelOf(display_, kBlack);
  // Brings the DestroyNotify that the watch in OnUnload waits for.
  attributes.event_mask = StructureNotifyMask;
  // One pixel by one, because X refuses a window of size zero; PlaceTwips sets the real size.
  window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  SetWindowTitle(display_, window_, caption);
  // With this protocol set, a request to close arrives as a ClientMessage instead of the
  // connection being cut.
  Atom deleteWindow = DeleteWindowAtom(display_);
  XSetWMProtocols(display_, window_, &deleteWindow, 1);
}

X11PreviewForm::~X11PreviewForm() {
  // First, since the watch's callback holds a pointer to this form.
  loop_.Unwatch(window_);
  // The window may have gone with its parent before its DestroyNotify was handled, so destroying
  // it can still fail.
  WithXErrorsIgnored(display_, [&] {
    if (!unloaded_) XDestroyWindow(display_, window_);
    if (background_ != None) XFreePixmap(display_, background_);
  });
}

void X11PreviewForm::SetParent(std::int32_t parentHandle) {
  // By way of 32 unsigned bits, so that a negative handle is not sign-extended: -1 becomes
  // 0xFFFFFFFF, not a 64-bit value of all ones.
  const auto parent = static_cast<Window>(static_cast<std::uint32_t>(parentHandle));
  if (parent == None) return;
  // The reparenting took when the server then reports the new parent.
  Window root = None, reported = None;
  Window* children = nullptr;
  unsigned int count = 0;
  WithXErrorsIgnored(display_, [&] {
    XReparentWindow(display_, window_, parent, 0, 0);
    XSync(display_, False);
    XQueryTree(display_, window_, &root, &reported, &children, &count);
  });
  if (children) XFree(children);
  // After a refused reparenting the server still names the old parent, and a failed query leaves
  // None, which the early return keeps from matching.
  parented_ = reported == parent;
}

void X11PreviewForm::PlaceTwips(int left, int top, int width, int height) {
  width_ = TwipsToPixels(width);
  height_ = TwipsToPixels(height);
  if (width_ <= 0 || height_ <= 0) return;  // an X window cannot be empty: the form stays unseen
  XMoveResizeWindow(display_, window_, TwipsToPixels(left), TwipsToPixels(top), static_cast<unsigned>(width_),
                    static_cast<unsigned>(height_));
}

void X11PreviewForm::PlacePicture(int x, int y, int width, int height) {
  pictureX_ = x;
  pictureY_ = y;
  pictureWidth_ = width;
  pictureHeight_ = height;
}

void X11PreviewForm::Show() {
  // A form without a parent or without a size can never be seen: nothing keeps the program.
  if (!parented_ || width_ <= 0 || height_ <= 0) {
    // Runs the handler before Show returns; nothing of the form is used afterwards.
    Unload();
    return;
  }
  // The form's persistent image: black, the picture at its own size inside the image box.
  background_ = XCreatePixmap(display_, window_, static_cast<unsigned>(width_), static_cast<unsigned>(height_),
                              static_cast<unsigned>(DefaultDepth(display_, DefaultScreen(display_))));
  GC gc = XCreateGC(display_, background_, 0, nullptr);
  XSetForeground(display_, gc, PixelOf(display_, kBlack));
  XFillRectangle(display_, background_, gc, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
  if (picture_) {
    X11ImageWriter writer(display_);
    // The picture is put unscaled, so the clip cuts it to the image box: with a box 100 wide,
    // columns from 100 on of a wider picture stay black. X rectangles have 16-bit sizes, hence the
    // clamp; a negative size becomes an empty box.
    XRectangle box{static_cast<short>(pictureX_), static_cast<short>(pictureY_),
                   static_cast<unsigned short>(std::clamp(pictureWidth_, 0, 0xFFFF)),
                   static_cast<unsigned short>(std::clamp(pictureHeight_, 0, 0xFFFF))};
    XSetClipRectangles(display_, gc, 0, 0, &box, 1, Unsorted);
    writer.Put(background_, gc, *picture_, pictureX_, pictureY_, picture_->width, picture_->height);
  }
  XFreeGC(display_, gc);
  // Set before mapping, so that the window's first appearance already has the picture.
  XSetWindowBackgroundPixmap(display_, window_, background_);
  XMapWindow(display_, window_);
  XFlush(display_);
}

void X11PreviewForm::OnUnload(std::function<void()> handler) {
  onUnload_ = std::move(handler);
  loop_.Watch(window_, [this](const XEvent& event) {
    if (event.type == DestroyNotify && event.xdestroywindow.window == window_) {
      unloaded_ = true;  // the window is gone with its parent
      Unload();
    } else if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == DeleteWindowAtom(display_)) {
      Unload();
    }
  });
}

void X11PreviewForm::Unload() {
  if (!onUnload_) return;
  // Moved out and cleared first, so that a close request followed by the window's destruction, or
  // a call from within the handler, runs it only once.
  const auto handler = std::move(onUnload_);
  onUnload_ = nullptr;
  handler();
}

bool X11PreviewPlatform::GetWindowRect(std::int32_t handle, ScreenRect& rect) {
  Display* display = x_.display();
  const auto window = static_cast<Window>(static_cast<std::uint32_t>(handle));
  if (!display || window == None) return false;
  bool found = false;
  WithXErrorsIgnored(display, [&] {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return;
    int x = 0, y = 0;
    Window child = None;
    if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child)) return;
    // The translated point lies inside the border, so the border is added on each side: a 300 x
    // 200 window at (100, 50) with border 2 gives {98, 48, 402, 252}, right and bottom being one
    // past the last pixel.
    const int border = attributes.border_width;
    rect = {x - border, y - border, x + attributes.width + border, y + attributes.height + border};
    found = true;
  });
  return found;
}

std::unique_ptr<PreviewForm> X11PreviewPlatform::LoadPreviewForm(const std::string& caption) {
  // The form gets a copy of the picture, so a later form can have it too.
  return std::make_unique<X11PreviewForm>(x_.display(), loop_, picture_, caption);
}

}  // namespace veloria
