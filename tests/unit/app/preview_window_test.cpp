#include "app/preview_window.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/preview_form.h"

namespace veloria {
namespace {

struct FormRecord {
  std::vector<std::string> steps;
  std::string caption;
  int left = -1, top = -1, width = -1, height = -1;
  int pictureX = -1, pictureY = -1, pictureWidth = -1, pictureHeight = -1;
  std::int32_t parent = 0;
  std::function<void()> onUnload;
};

class RecordingPreviewForm final : public PreviewForm {
 public:
  explicit RecordingPreviewForm(FormRecord& record) : r_(record) {}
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
  void Show() override { r_.steps.push_back("show"); }
  void OnUnload(std::function<void()> handler) override { r_.onUnload = std::move(handler); }

 private:
  FormRecord& r_;
};

class FakePreviewPlatform final : public PreviewPlatform {
 public:
  std::map<std::int32_t, ScreenRect> windows;
  double twipsX = 15, twipsY = 15;
  FormRecord form;

  bool GetWindowRect(std::int32_t handle, ScreenRect& rect) override {
    const auto found = windows.find(handle);
    if (found == windows.end()) return false;
    rect = found->second;
    return true;
  }
  double TwipsPerPixelX() override { return twipsX; }
  double TwipsPerPixelY() override { return twipsY; }
  std::unique_ptr<PreviewForm> LoadPreviewForm(const std::string& caption) override {
    form.caption = caption;
    return std::make_unique<RecordingPreviewForm>(form);
  }
};

class CountingProgram final : public Program {
 public:
  int ends = 0;
  void EndNow() override { ++ends; }
};

TEST(PixelsToTwips, RoundsHalvesToEvenAndGivesZeroBeyondSixteenBits) {
  const struct {
    std::int32_t pixels;
    double twipsPerPixel;
    std::int16_t twips;
  } cases[] = {{152, 15, 2280}, {112, 15, 1680}, {152, 12, 1824}, {2184, 15, 32760}, {2185, 15, 0},
               {-3, 15, -45},   {1, 0.5, 0},     {3, 0.5, 2},     {0, 15, 0}};
  for (const auto& c : cases) EXPECT_EQ(PixelsToTwips(c.pixels, c.twipsPerPixel), c.twips) << c.pixels;
}

TEST(PreviewWindow, EmbedsTheFormIntoTheHostWindowSizedToItsArea) {
  const struct {
    ScreenRect host;
    double twipsPerPixel;
    int width, height, pictureWidth, pictureHeight;
  } cases[] = {
      {{100, 50, 252, 162}, 15, 2280, 1680, 152, 112},  // exactly the picture's size
      {{0, 0, 200, 150}, 15, 3000, 2250, 200, 150},     // larger: the picture sits top-left on black
      {{10, 10, 90, 70}, 15, 1200, 900, 80, 60},        // smaller: only its top-left part shows
      {{0, 0, 152, 112}, 12, 1824, 1344, 152, 112},     // 120 dots per inch: the same pixels
      {{0, 0, 2185, 100}, 15, 0, 1500, 0, 100},         // too wide for 16 bits: no width
  };
  for (const auto& c : cases) {
    FakePreviewPlatform platform;
    platform.windows[4242] = c.host;
    platform.twipsX = platform.twipsY = c.twipsPerPixel;
    CountingProgram program;
    Veloria_R preview(platform, program);
    preview.Embed(4242);
    const FormRecord& form = platform.form;
    EXPECT_EQ(form.caption, "Preview Window");
    EXPECT_EQ(form.steps, (std::vector<std::string>{"child style", "parent", "place", "picture", "show"}));
    EXPECT_EQ(form.parent, 4242);
    EXPECT_EQ(form.left, 0);
    EXPECT_EQ(form.top, 0);
    EXPECT_EQ(form.width, c.width);
    EXPECT_EQ(form.height, c.height);
    EXPECT_EQ(form.pictureX, 0);
    EXPECT_EQ(form.pictureY, 0);
    EXPECT_EQ(form.pictureWidth, c.pictureWidth);
    EXPECT_EQ(form.pictureHeight, c.pictureHeight);
    EXPECT_EQ(program.ends, 0);
  }
}

TEST(PreviewWindow, AHandleThatNamesNoWindowGivesAFormWithoutSize) {
  for (std::int32_t handle : {0, 777}) {
    FakePreviewPlatform platform;
    CountingProgram program;
    Veloria_R preview(platform, program);
    preview.Embed(handle);
    EXPECT_EQ(platform.form.width, 0);
    EXPECT_EQ(platform.form.height, 0);
    EXPECT_EQ(platform.form.parent, handle);
  }
}

TEST(PreviewWindow, TheProgramEndsWhenTheFormIsUnloaded) {
  FakePreviewPlatform platform;
  platform.windows[9] = {0, 0, 152, 112};
  CountingProgram program;
  Veloria_R preview(platform, program);
  preview.Embed(9);
  ASSERT_TRUE(platform.form.onUnload);
  platform.form.onUnload();
  EXPECT_EQ(program.ends, 1);
}

}  // namespace
}  // namespace veloria
