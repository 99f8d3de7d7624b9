// Preview mode on X: the form is a window of its own that is reparented into the given X window,
// sized to it, showing the preview picture at its own size from the top-left corner on black.
// The form is unloaded when its window is destroyed (with its parent) or asked to close.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <optional>

#include "core/image.h"
#include "platform/preview_form.h"
#include "platform/x11/x11_event_loop.h"
#include "platform/x11/x_connection.h"

namespace veloria {

// A form is sized in twips; on X a pixel is 15 of them (96 dots per inch).
inline constexpr double kX11TwipsPerPixel = 15;

class X11PreviewForm final : public PreviewForm {
 public:
  X11PreviewForm(Display* display, X11EventLoop& loop, std::optional<Image> picture, const std::string& caption);
  ~X11PreviewForm() override;

  WindowId Handle() const override { return window_; }
  void MakeChildWindow() override {}  // a reparented X window is a child window already
  void SetParent(std::int32_t parentHandle) override;
  void PlaceTwips(int left, int top, int width, int height) override;
  void PlacePicture(int x, int y, int width, int height) override;
  void Show() override;
  void OnUnload(std::function<void()> handler) override;

 private:
  void Unload();

  Display* display_;
  X11EventLoop& loop_;
  std::optional<Image> picture_;
  Window window_;
  Pixmap background_ = None;
  bool parented_ = false;
  int width_ = 0, height_ = 0;
  int pictureX_ = 0, pictureY_ = 0, pictureWidth_ = 0, pictureHeight_ = 0;
  std::function<void()> onUnload_;
  bool unloaded_ = false;
};

class X11PreviewPlatform final : public PreviewPlatform {
 public:
  // The picture is the preview picture; without one the form shows black.
  X11PreviewPlatform(XConnection& x, X11EventLoop& loop, std::optional<Image> picture)
      : x_(x), loop_(loop), picture_(std::move(picture)) {}

  bool GetWindowRect(std::int32_t handle, ScreenRect& rect) override;
  double TwipsPerPixelX() override { return kX11TwipsPerPixel; }
  double TwipsPerPixelY() override { return kX11TwipsPerPixel; }
  std::unique_ptr<PreviewForm> LoadPreviewForm(const std::string& caption) override;

 private:
  XConnection& x_;
  X11EventLoop& loop_;
  std::optional<Image> picture_;
};

}  // namespace veloria
