// The skinned button on Windows: a child window of our own class "Veloria.Command" that takes the
// focus, with its persistent image in a memory DC. The skins are copied with StretchBlt and
// BitBlt, the face filled with GradientFill; the caption label is windowless, drawn over the
// image. Mouse, focus and size messages go out as ButtonEvents.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "platform/button_face.h"
#include "platform/win32/label_win32.h"
#include "platform/win32/picture_assets_win32.h"

namespace veloria {

// The six skin pictures, shared by the buttons of a form.
struct Win32Skins {
  Win32Skins();
  std::array<std::unique_ptr<Win32Picture>, 6> pictures;
};

class Win32ButtonFace final : public ButtonFace {
 public:
  static constexpr wchar_t kClassName[] = L"Veloria.Command";

  // A visible child window of parent at the place in pixels.
  Win32ButtonFace(const Win32Skins& skins, HWND parent, int x, int y, int width, int height);
  ~Win32ButtonFace() override;
  Win32ButtonFace(const Win32ButtonFace&) = delete;
  Win32ButtonFace& operator=(const Win32ButtonFace&) = delete;

  HWND window() const { return window_; }
  const Win32Picture& image() const { return *image_; }
  // From now on the window's mouse, focus and size messages go to the button.

  std::optional<Size2D> OuterSizeTwips() override;
  std::optional<Size2D> InnerSizePixels() override;
  void Clear() override;
  void GradientFill(std::span<const GradientVertex> vertices, const GradientRect& mesh) override;
  void CopySkin(Skin picture, const TwipRect& source, const TwipRect& destination) override;
  void Refresh() override;
  void SetOpaque(bool opaque) override;
  std::optional<std::int32_t> LabelHeightTwips() override { return kLabelHeightTwips; }
  void PlaceLabel(float topTwips, std::int32_t leftTwips, std::int32_t widthTwips) override;
  void SetLabelText(const std::string& caption) override;
  void SetLabelFont(const Font& font) override;
  bool SetLabelColour(std::uint32_t colour) override;
  void SetLabelEnabled(bool enabled) override;
  WindowId OwnWindow() override;
  std::optional<WindowId> HostWindow() override;
  void SetEvents(ButtonEvents* events) override { events_ = events; }

  // The caption label's box in the window's pixels.
  RECT LabelBox() const;

 private:
  static constexpr std::int32_t kLabelHeightTwips = 195;  // 13 px at 96 dots per inch, no automatic sizing

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void Invalidate();
  // Twips and pixels at the screen's resolution (15 twips to a pixel at 96 dots per inch).
  int Pixels(double twips) const;
  std::int32_t Twips(int pixels) const;

  const Win32Skins& skins_;
  double twipsPerPixel_;
  HWND window_ = nullptr;
  std::unique_ptr<Win32Picture> image_;
  ButtonEvents* events_ = nullptr;
  bool opaque_ = true;
  float labelTop_ = 0;
  std::int32_t labelLeft_ = 0, labelWidth_ = 0;
  std::string caption_;
  FontHandle font_;
  std::uint32_t colour_ = 0;
  bool labelEnabled_ = true;
};

// The toolkit's numbering of the mouse buttons held in a message's key state (left 1, right 2,
// middle 4) and of the shift state (shift 1, control 2, alt 4).
int ToolkitButtons(WPARAM keyState);
int ToolkitShift(WPARAM keyState);

}  // namespace veloria
