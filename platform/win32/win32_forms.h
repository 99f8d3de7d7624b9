// The screensaver's full-screen forms on Windows: top-level popup windows without a border or a
// taskbar button, above every other window once shown, titled with their caption so that
// FindWindowA finds them. Pictures are memory DCs; the desktop snapshot is a BitBlt from the
// desktop window's DC.
#pragma once

#include <functional>
#include <memory>

#include "platform/forms.h"
#include "platform/win32/win32_surface.h"
#include "platform/win32/win32_window.h"

namespace veloria {

class Win32Form final : public Form, private Win32Window {
 public:
  // onCloseRequest runs when the system asks the window to close (WM_CLOSE).
  Win32Form(const std::string& caption, std::function<void()> onCloseRequest);

  WindowId Handle() const override { return reinterpret_cast<WindowId>(hwnd()); }
  void Place(int x, int y, int width, int height) override;
  void Show() override;
  Surface& Canvas() override { return canvas_; }
  void SetBackgroundPicture(const Surface& picture) override;
  void OnKeyOrButtonDown(std::function<void()> handler) override { onKeyOrButtonDown_ = std::move(handler); }

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint();

  Win32WindowCanvas canvas_;
  const Win32Picture* background_ = nullptr;
  std::function<void()> onKeyOrButtonDown_;
  std::function<void()> onCloseRequest_;
};

class Win32Forms final : public Forms {
 public:
  // What a WM_CLOSE from the system does to any form.
  explicit Win32Forms(std::function<void()> onCloseRequest) : onCloseRequest_(std::move(onCloseRequest)) {}
  ScreenArea PrimaryScreen() override;
  int RefreshRate() override;
  std::unique_ptr<Form> CreateForm(const std::string& caption) override;
  std::unique_ptr<Surface> CreatePicture(int width, int height) override;
  void CopyDesktop(Surface& picture, int x, int y, int width, int height) override;

 private:
  std::function<void()> onCloseRequest_;
};

}  // namespace veloria
