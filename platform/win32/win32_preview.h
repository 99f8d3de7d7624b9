// Preview mode on Windows: the preview form is a window of the program's class made a child of
// the window that the display-settings page hands over (GetWindowLongA/SetWindowLongA with
// WS_CHILD, SetParent), sized to it, showing the preview picture at its own size from the
// top-left corner on black. The form is unloaded when its window is destroyed, with its parent
// or by a close request.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/image.h"
#include "platform/preview_form.h"
#include "platform/win32/win32_surface.h"
#include "platform/win32/win32_window.h"

namespace veloria {

// A form is sized in twips: 1440 of them make an inch, whatever the display's dots per inch.
double TwipsPerPixel(int dotsPerInch);

// A window handle as the command line carries it: 32 bits, sign-extended as Windows does.
HWND HandleFromCommandLine(std::int32_t handle);

class Win32PreviewForm final : public PreviewForm, private Win32Window {
 public:
  Win32PreviewForm(const std::string& caption, std::optional<Image> picture, double twipsPerPixelX,
                   double twipsPerPixelY);

  WindowId Handle() const override { return reinterpret_cast<WindowId>(hwnd()); }
  void MakeChildWindow() override;
  void SetParent(std::int32_t parentHandle) override;
  void PlaceTwips(int left, int top, int width, int height) override;
  void PlacePicture(int x, int y, int width, int height) override;
  void Show() override;
  void OnUnload(std::function<void()> handler) override { onUnload_ = std::move(handler); }

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Unload();

  const std::optional<Image> picture_;
  const double twipsPerPixelX_, twipsPerPixelY_;
  bool parented_ = false;
  int width_ = 0, height_ = 0;
  RECT pictureBox_{};
  std::unique_ptr<Win32Picture> image_;  // the form's persistent image
  std::function<void()> onUnload_;
};

class Win32PreviewPlatform final : public PreviewPlatform {
 public:
  // The picture is the preview picture; without one the form shows black.
  explicit Win32PreviewPlatform(std::optional<Image> picture);

  bool GetWindowRect(std::int32_t handle, ScreenRect& rect) override;
  double TwipsPerPixelX() override { return twipsPerPixelX_; }
  double TwipsPerPixelY() override { return twipsPerPixelY_; }
  std::unique_ptr<PreviewForm> LoadPreviewForm(const std::string& caption) override;

 private:
  std::optional<Image> picture_;
  double twipsPerPixelX_, twipsPerPixelY_;
};

}  // namespace veloria
