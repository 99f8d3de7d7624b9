// The settings dialog's form on Windows: a top-level window with a fixed single border, its client
// size, caption and every control's pixel place as its design says. The labels, marks and
// outlines are windowless, drawn by their container over its own image (the gradient on the form,
// black on the panel); the panel Pic_C, the tap picture Pic_D, the combo box, the scroll bar and the
// three buttons are windows. The toolkit's events go out as SettingsFormEvents.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings_form.h"
#include "platform/win32/button_face_win32.h"
#include "platform/win32/label_win32.h"
#include "platform/win32/picture_assets_win32.h"

namespace veloria {

class Win32SettingsForm final : public SettingsForm {
 public:
  static constexpr wchar_t kFormClass[] = L"Veloria.Settings";
  static constexpr wchar_t kPictureClass[] = L"Veloria.Picture";

  // Builds the window and its controls, hidden.
  explicit Win32SettingsForm(const SettingsFormDesign& design);
  ~Win32SettingsForm() override;
  Win32SettingsForm(const Win32SettingsForm&) = delete;
  Win32SettingsForm& operator=(const Win32SettingsForm&) = delete;

  // Shows the window: the resize event paints the gradient first.
  void Show();
  bool IsOpen() const { return open_; }

  WindowId Handle() override;
  std::optional<Size2D> OuterSize() override;
  void Move(std::int32_t left, std::int32_t top) override;
  std::optional<Size2D> InnerSizePixels() override;
  void DrawLine(std::int32_t y, std::int32_t width, Rgb colour) override;
  void SetPanelBackground(Rgb colour) override;
  void SetRepeatEnabled(bool enabled) override;
  void SetRepeatText(const std::string& text) override;
  std::string RepeatText() override;
  void AddRepeatEntry(const std::string& text) override;
  void SetMark(int index, Mark picture) override;
  void SetFileCaption(const std::string& path) override;
  void SetLightsValue(std::int16_t value) override;
  std::int16_t LightsValue() override;
  void SetLightsCaption(const std::string& text) override;
  void ShowTapFrame(int index) override;
  ButtonFace& Face(DialogButton button) override { return *faces_[static_cast<size_t>(button)]; }
  void Close() override;
  void SetEvents(SettingsFormEvents* events) override;

  // The windows of the form, for tests.
  HWND panel() const { return panel_; }
  HWND repeat() const { return repeat_; }
  HWND lights() const { return lights_; }
  HWND tap() const { return tap_; }
  Win32ButtonFace& face(DialogButton button) { return *faces_[static_cast<size_t>(button)]; }
  // The link label's box on the form and a mark caption's box on the panel (index 0 none, 1 CD, 2 file).
  RECT LinkBox() const;
  RECT MarkCaptionBox(int index) const;
  Mark MarkShown(int index) const { return marks_[static_cast<size_t>(index)]; }
  const std::string& LightsCaption() const { return lightsCaption_; }
  const Win32Picture& image() const { return *formImage_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Build();
  void PaintForm(HDC dc) const;
  void PaintPanel(HDC dc) const;
  void PaintTap(HDC dc) const;
  bool ChoiceDown(int x, int y, int button, WPARAM keyState);
  void LightsScrolled(WPARAM request);
  RECT TextBox(const std::string& text, HFONT font, int x, int y) const;
  // The design's pixels (96 dots per inch) at the screen's resolution, and pixels in twips.
  int Px(int designPixels) const;
  FormPlace At(const FormPlace& place) const;
  float Twips(int pixels) const;
  void InvalidatePanel() const;
  // The cell height of the font's characters.
  UINT TextHeight(HFONT font) const;

  const SettingsFormDesign d_;
  int dpi_;
  SettingsFormEvents* events_ = nullptr;
  Win32Skins skins_;
  std::array<std::unique_ptr<Win32ButtonFace>, 3> faces_;
  std::array<std::unique_ptr<Win32Picture>, 2> markPictures_;  // Img_Ra(0), Img_Ra(1)
  std::vector<std::unique_ptr<Win32Picture>> tapFrames_;      // Pic_Ani(0..)
  std::unique_ptr<Win32Picture> formImage_;                    // the form's persistent image
  std::array<Mark, 3> marks_{Mark::Empty, Mark::Empty, Mark::Empty};
  FontHandle font_, linkFont_;
  HCURSOR linkCursor_ = nullptr;
  HICON icon_ = nullptr, smallIcon_ = nullptr;
  COLORREF panelColour_ = RGB(0xC0, 0xC0, 0xC0);
  std::string fileCaption_, lightsCaption_ = "9";
  int tapFrame_ = 0;
  bool resized_ = false, open_ = false, linkDown_ = false;

  HWND window_ = nullptr;
  HWND panel_ = nullptr;
  HWND repeat_ = nullptr;
  HWND lights_ = nullptr;
  HWND tap_ = nullptr;
};

}  // namespace veloria
