// The settings dialog's form on GTK: one window of a fixed size with every control at its pixel
// place as its design says, the gradient on the window's persistent image, and the toolkit's events
// handed on as SettingsFormEvents.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/gtk_button_face.h"
#include "platform/gtk/gtk_pictures.h"
#include "platform/gtk/gtk_repeat_combo.h"
#include "platform/settings_form.h"

struct _XGC;  // Xlib's graphics context (GC)

namespace veloria {

class GtkSettingsForm final : public SettingsForm {
 public:
  // Builds the window and its controls (hidden) and realizes it, so that it has its handle.
  explicit GtkSettingsForm(const SettingsFormDesign& design);
  ~GtkSettingsForm() override;
  GtkSettingsForm(const GtkSettingsForm&) = delete;
  GtkSettingsForm& operator=(const GtkSettingsForm&) = delete;

  // Shows the window and returns when it has been closed.
  void ShowModal();
  // What the window's close box does: the form's events are asked to close (nothing is stored).
  void CloseBox();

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

 private:
  void Build();
  GtkWidget* Label(GtkWidget* fixed, const char* text, int x, int y, int width, int height, float xalign);

  static gboolean OnFormDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnPanelDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnFileNameDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnTapDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnMarkDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnMarkDown(GtkWidget* mark, GdkEventButton* event, gpointer self);
  static gboolean OnMarkCaptionDown(GtkWidget* caption, GdkEventButton* event, gpointer self);
  static gboolean OnLinkUp(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnLightsChangeValue(GtkRange*, GtkScrollType scroll, gdouble proposed, gpointer self);
  static gboolean OnLightsPress(GtkWidget* bar, GdkEventButton* event, gpointer self);
  static gboolean OnLightsWheel(GtkWidget*, GdkEventScroll* event, gpointer self);
  static gboolean OnLightsKey(GtkWidget*, GdkEventKey* event, gpointer self);
  void StepLights(double next);
  bool CopyTapFrameToScreen();
  static void OnLightsChanged(GtkAdjustment*, gpointer self);
  static void OnFormAllocate(GtkWidget*, GdkRectangle*, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnWindowFocus(GtkWidget*, GtkDirectionType direction, gpointer self);
  // The focus to the next control that takes it, in the design's order.
  void MoveFocus(GtkDirectionType direction);

  const SettingsFormDesign d_;
  SettingsFormEvents* events_ = nullptr;
  SkinSet skins_;
  std::array<std::unique_ptr<GtkButtonFace>, 3> faces_;
  std::array<Surface, 2> markPictures_;   // Img_Ra(0), Img_Ra(1)
  std::vector<Surface> tapFrames_;         // Pic_Ani(0..)
  Surface formImage_;                      // the form's persistent image
  std::array<Mark, 3> marks_{Mark::Empty, Mark::Empty, Mark::Empty};
  std::array<GtkWidget*, 3> markAreas_{};
  Rgb panelColour_{0xC0, 0xC0, 0xC0};
  int tapFrame_ = 0;
  _XGC* copyGc_ = nullptr;  // the X graphics context of the tap's copies (a GC)
  int resizedHeight_ = -1;
  bool open_ = false;

  GtkWidget* window_ = nullptr;
  GtkWidget* panel_ = nullptr;
  std::unique_ptr<GtkRepeatCombo> repeat_;
  std::string fileCaption_;
  GtkWidget* fileName_ = nullptr;
  GtkAdjustment* lights_ = nullptr;
  GtkWidget* lightsBar_ = nullptr;
  GtkWidget* lightsNumber_ = nullptr;
  GtkWidget* tap_ = nullptr;
  GtkCssProvider* css_ = nullptr;
};

}  // namespace veloria
