/*
 * Keeps host windows in maps and draws the preview picture into the one that is the form's parent.
 * The form object holds no state of its own: its calls fill the platform's single
 * PreviewFormRecord, which DrawForm reads when Show is called. Parent and picture box must
 * therefore be set before Show.
 */
#include "platform/null/null_preview.h"

#include <algorithm>
#include <utility>

namespace veloria {
namespace {

class NullPreviewForm final : public PreviewForm {
 public:
  explicit NullPreviewForm(NullPreviewPlatform& platform) : platform_(platform), r_(platform.form) {}
  WindowId Handle() const override { return 0x600001; }
  void MakeChildWindow() override { r_.steps.push_back("child style"); }
  void SetParent(std::int32_t parent) override {
    r_.steps.push_back("parent");
    r_.parent = parent;
  }
  void PlaceTwips(int left, int top, int width, int height) override {
    r_.steps.push_back("place");
    r_.left = left, r_.top = top, r_.width = width, r_.height = height;
  }
  void PlacePicture(int x, int y, int width, int height) override {
    r_.steps.push_back("picture");
    r_.pictureX = x, r_.pictureY = y, r_.pictureWidth = width, r_.pictureHeight = height;
  }
  void Show() override {
    r_.steps.push_back("show");
    platform_.DrawForm();
  }
  void OnUnload(std::function<void()> handler) override { r_.onUnload = std::move(handler); }

 private:
  NullPreviewPlatform& platform_;
  PreviewFormRecord& r_;
};

}  // namespace

bool NullPreviewPlatform::GetWindowRect(std::int32_t handle, ScreenRect& rect) {
  const auto found = windows.find(handle);
  // An unknown handle leaves rect as it was.
  if (found == windows.end()) return false;
  rect = found->second;
  return true;
}

std::unique_ptr<PreviewForm> NullPreviewPlatform::LoadPreviewForm(const std::string& caption) {
  form.caption = caption;
  return std::make_unique<NullPreviewForm>(*this);
}

void NullPreviewPlatform::DrawForm() {
  const auto host = windows.find(form.parent);
  // The picture's place starts at -1, so a form whose box was never placed draws nothing.
  if (host == windows.end() || form.pictureX < 0 || form.pictureY < 0) return;
  // Each draw starts from a new image of the host's size: left 100 and right 252 give a width of
  // 152.
  Image& view = shown[form.parent] =
      Image(host->second.right - host->second.left, host->second.bottom - host->second.top);
  // The picture at its own size from the box's corner, cut at the box's and the window's edges.
  const int width = std::min({form.pictureWidth, picture.width, view.width - form.pictureX});
  // With a box 112 high, a picture 100 high and a view 120 high, a box at y 30 leaves 90 rows. A
  // box beyond the edge gives a negative count, and the loop draws nothing.
  const int height = std::min({form.pictureHeight, picture.height, view.height - form.pictureY});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) std::copy_n(picture.at(x, y), 3, view.at(form.pictureX + x, form.pictureY + y));
}

void NullPreviewPlatform::CloseHostWindow(std::int32_t handle) {
  windows.erase(handle);
  shown.erase(handle);
  // The handler is taken out of the record before it is called, so it runs once at most, and by
  // then the window is already gone from both maps.
  if (form.parent == handle && form.onUnload) std::exchange(form.onUnload, nullptr)();
}

}  // namespace veloria
