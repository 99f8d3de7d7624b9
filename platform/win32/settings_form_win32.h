// The settings dialog's form on Windows: a top-level window of client 559 x 274 with a fixed single
// border and the caption "<Veloria>", every control at its pixel place. The labels, marks and
// outlines are windowless, drawn by their container over its own image (the gradient on the form,
// black on the panel); the panel Pic_C, the tap picture Pic_D, the combo box, the scroll bar and the
// three buttons are windows. The toolkit's events go to the dialog's handlers.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "dialog/settings_layout.h"
#include "platform/settings_form.h"
#include "platform/win32/button_face_win32.h"
#include "platform/win32/label_win32.h"
#include "platform/win32/picture_assets_win32.h"

namespace veloria {

class Veloria_P;

class Win32SettingsForm final : public SettingsForm {
 public:
  static constexpr wchar_t kFormClass[] = L"Veloria.Settings";
  static constexpr wchar_t kPictureClass[] = L"Veloria.Picture";

  // Builds the window and its controls, hidden.
  Win32SettingsForm(const std::string& credit, const std::string& link);
  ~Win32SettingsForm() override;
  Win32SettingsForm(const Win32SettingsForm&) = delete;
  Win32SettingsForm& operator=(const Win32SettingsForm&) = delete;

  // From now on the controls' events go to the dialog and its buttons.
  void Attach(Veloria_P& dialog);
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

  // The windows of the form, for tests.
  HWND panel() const { return panel_; }
  HWND repeat() const { return repeat_; }
  HWND lights() const { return lights_; }
  HWND tap() const { return tap_; }
  Win32ButtonFace& face(DialogButton button) { return *faces_[static_cast<size_t>(button)]; }
  // The link label's box on the form and a mark caption's box on the panel (index 0 none, 1 CD, 2 file).
  RECT LinkBox() const;
  RECT MarkCaptionBox(int index) const;
  int TapFrame() const { return tapFrame_; }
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
  layout::Place At(const layout::Place& place) const;
  float Twips(int pixels) const;
  void InvalidatePanel() const;
  // The cell height of the font's characters.
  UINT TextHeight(HFONT font) const;

  std::string credit_, link_;
  int dpi_;
  Veloria_P* dialog_ = nullptr;
  Win32Skins skins_;
  std::array<std::unique_ptr<Win32ButtonFace>, 3> faces_;
  std::array<std::unique_ptr<Win32Picture>, 2> markPictures_;  // Img_Ra(0), Img_Ra(1)
  std::array<std::unique_ptr<Win32Picture>, 14> tapFrames_;    // Pic_Ani(0..13)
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
