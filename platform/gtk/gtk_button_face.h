// The skinned button's surface on GTK: a drawing area whose persistent image is a cairo image
// surface; the caption label is drawn over it with Pango. Mouse, focus and size events of the area
// go out as ButtonEvents.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <string>

#include "platform/button_face.h"
#include "platform/gtk/gtk_pictures.h"

namespace veloria {

// The six skin pictures, shared by the buttons of a form.
struct SkinSet {
  SkinSet();
  std::array<Surface, 6> pictures;
};

class GtkButtonFace final : public ButtonFace {
 public:
  GtkButtonFace(const SkinSet& skins, int widthPixels, int heightPixels);
  ~GtkButtonFace() override;
  GtkButtonFace(const GtkButtonFace&) = delete;
  GtkButtonFace& operator=(const GtkButtonFace&) = delete;

  GtkWidget* widget() const { return area_; }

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

 private:
  static constexpr std::int32_t kLabelHeightTwips = 195;  // 13 px, no automatic sizing

  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static void OnFocus(GtkWidget* widget, GParamSpec*, gpointer self);
  static void OnSizeAllocate(GtkWidget*, GdkRectangle*, gpointer self);
  void DrawCaption(cairo_t* cr);

  const SkinSet& skins_;
  GtkWidget* area_;
  Surface image_;
  ButtonEvents* events_ = nullptr;
  bool focused_ = false;  // what the button was last told
  bool opaque_ = true;
  float labelTop_ = 0;
  std::int32_t labelLeft_ = 0, labelWidth_ = 0;
  std::string caption_;
  Font font_;
  std::uint32_t colour_ = 0;
  bool labelEnabled_ = true;
};

// The toolkit's numbering of a GDK mouse button (left 1, right 2, middle 4) and of the shift
// state (shift 1, control 2, alt 4).
int ToolkitButton(guint gdkButton);
int ToolkitShift(guint gdkState);

// A colour of the toolkit (&H00BBGGRR) for cairo.
void SetSourceColour(cairo_t* cr, std::uint32_t colour);

// A Pango font description for the toolkit's font.
PangoFontDescription* FontDescription(const Font& font);

}  // namespace veloria
