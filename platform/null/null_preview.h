// The null platform's preview: host windows by handle (their rectangles, and what each shows), and
// a preview form that keeps every step done to it and, once shown inside a host window, draws its
// picture there. Closing a host window unloads the form inside it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/image.h"
#include "platform/preview_form.h"

namespace veloria {

struct PreviewFormRecord {
  std::vector<std::string> steps;
  std::string caption;
  int left = -1, top = -1, width = -1, height = -1;
  int pictureX = -1, pictureY = -1, pictureWidth = -1, pictureHeight = -1;
  std::int32_t parent = 0;
  std::function<void()> onUnload;
};

class NullPreviewPlatform final : public PreviewPlatform {
 public:
  explicit NullPreviewPlatform(Image decoded = Image()) : picture(std::move(decoded)) {}

  std::map<std::int32_t, ScreenRect> windows;  // the host windows that exist
  std::map<std::int32_t, Image> shown;         // what a host window shows, once a form is drawn in it
  double twipsX = 15, twipsY = 15;
  Image picture;  // the preview picture, as the platform decodes it
  PreviewFormRecord form;

  bool GetWindowRect(std::int32_t handle, ScreenRect& rect) override;
  double TwipsPerPixelX() override { return twipsX; }
  double TwipsPerPixelY() override { return twipsY; }
  std::unique_ptr<PreviewForm> LoadPreviewForm(const std::string& caption) override;

  // The host window goes, and the form inside it with it.
  void CloseHostWindow(std::int32_t handle);
  // The form's picture drawn into its parent's window at the image box's place and size.
  void DrawForm();
};

}  // namespace veloria
