// Preview mode's operations: the host window's bounds, the preview form and its embedding into
// the host window (GetWindowRect, GetWindowLongA/SetWindowLongA with WS_CHILD, SetParent).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/forms.h"

namespace veloria {

// The preview form as loaded: its caption, black background, no border, the preview
// picture in its image box (drawn at its own size from the box's top-left corner).
class PreviewForm {
 public:
  virtual ~PreviewForm() = default;
  virtual WindowId Handle() const = 0;
  // Adds the child-window bit to the form window's style.
  virtual void MakeChildWindow() = 0;
  // Makes the window named by the handle the form's parent.
  virtual void SetParent(std::int32_t parentHandle) = 0;
  // The form's position in its parent and its outer size, in twips.
  virtual void PlaceTwips(int left, int top, int width, int height) = 0;
  // The image box's position and size, in pixels.
  virtual void PlacePicture(int x, int y, int width, int height) = 0;
  virtual void Show() = 0;
  // Runs once when the form is unloaded: its window was closed, or destroyed with its parent.
  virtual void OnUnload(std::function<void()> handler) = 0;
};

class PreviewPlatform {
 public:
  virtual ~PreviewPlatform() = default;
  // The window's outer bounds in screen pixels; false (the rectangle untouched) when it names none.
  virtual bool GetWindowRect(std::int32_t handle, ScreenRect& rect) = 0;
  virtual double TwipsPerPixelX() = 0;
  virtual double TwipsPerPixelY() = 0;
  virtual std::unique_ptr<PreviewForm> LoadPreviewForm(const std::string& caption) = 0;
};

}  // namespace veloria
