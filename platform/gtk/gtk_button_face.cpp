/*
 * Draws a button in a GTK drawing area and passes its mouse, focus and size events on to a
 * ButtonEvents object. Clear, GradientFill and CopySkin paint into an off-screen image, which
 * reaches the screen only at the next draw, so a Refresh must follow them. The label is not part
 * of that image: its setters store values and queue a redraw, and OnDraw puts the caption over the
 * image. Skin rectangles, label places and mouse positions are in twips, 15 to a pixel, while the
 * image is in pixels.
 */
#include "platform/gtk/gtk_button_face.h"

#include <algorithm>

namespace veloria {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr std::uint32_t kFaceColour = 0xD8E9EC;  // the control's own background, &H00BBGGRR

double Pixels(int twips) { return static_cast<double>(twips) / kTwipsPerPixel; }

}  // namespace

SkinSet::SkinSet() {
  // CopySkin indexes pictures by the Skin value, so these names must stay in that enum's order,
  // and pictures must not hold more than these six.
  static constexpr const char* kNames[] = {"skin-normal.bmp",   "skin-highlight.bmp", "skin-highlight-select.bmp",
                                           "skin-selected.bmp", "skin-pressed.bmp",   "skin-disable.bmp"};
  for (size_t i = 0; i < pictures.size(); ++i) pictures[i] = AssetSurface(kNames[i], 64, 25);
}

// GDK numbers left, middle and right as 1, 2 and 3; the result is one bit for each, left 1, right
// 2, middle 4, the same bits that OnMotion combines. Other buttons, such as the side ones, give 0.
int ToolkitButton(guint gdkButton) {
  switch (gdkButton) {
    case 1: return 1;
    case 3: return 2;
    case 2: return 4;
    default: return 0;
  }
}

int ToolkitShift(guint gdkState) {
  return ((gdkState & GDK_SHIFT_MASK) ? 1 : 0) | ((gdkState & GDK_CONTROL_MASK) ? 2 : 0) |
         ((gdkState & GDK_MOD1_MASK) ? 4 : 0);
}

// Red is the lowest byte: 0xD8E9EC gives red 236, green 233 and blue 216.
void SetSourceColour(cairo_t* cr, std::uint32_t colour) {
  cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
}

// The caller owns the result and must free it. Sizes are in Pango units of 1/1024 point, so 9
// points become 9216, and a weight of 0 is raised to 100.
PangoFontDescription* FontDescription(const Font& font) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, font.face.c_str());
  pango_font_description_set_size(description, static_cast<gint>(font.points * PANGO_SCALE));
  pango_font_description_set_weight(description, static_cast<PangoWeight>(std::clamp(font.weight, 100, 1000)));
  pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

GtkButtonFace::GtkButtonFace(const SkinSet& skins, int widthPixels, int heightPixels)
    : skins_(skins),
      area_(gtk_drawing_area_new()),
      image_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, widthPixels, heightPixels)) {
  g_object_ref_sink(area_);
  gtk_widget_set_size_request(area_, widthPixels, heightPixels);
  gtk_widget_set_can_focus(area_, TRUE);
  gtk_widget_add_events(area_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  g_signal_connect(area_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(area_, "button-press-event", G_CALLBACK(OnButton), this);
  g_signal_connect(area_, "button-release-event", G_CALLBACK(OnButton), this);
  g_signal_connect(area_, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(area_, "notify::is-focus", G_CALLBACK(OnFocus), this);
  g_signal_connect(area_, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
}

GtkButtonFace::~GtkButtonFace() {
  // The area may outlive this object inside a container, so the handlers go first; they would
  // otherwise run with a dangling pointer.
  g_signal_handlers_disconnect_by_data(area_, this);
  g_object_unref(area_);
}

std::optional<Size2D> GtkButtonFace::OuterSizeTwips() {
  return Size2D{cairo_image_surface_get_width(image_.get()) * kTwipsPerPixel,
                cairo_image_surface_get_height(image_.get()) * kTwipsPerPixel};
}

std::optional<Size2D> GtkButtonFace::InnerSizePixels() {
  return Size2D{cairo_image_surface_get_width(image_.get()), cairo_image_surface_get_height(image_.get())};
}

void GtkButtonFace::Clear() {
  cairo_t* cr = cairo_create(image_.get());
  SetSourceColour(cr, kFaceColour);
  cairo_paint(cr);
  cairo_destroy(cr);
}

void GtkButtonFace::GradientFill(std::span<const GradientVertex> vertices, const GradientRect& mesh) {
  if (mesh.upperLeft >= vertices.size() || mesh.lowerRight >= vertices.size()) return;
  const GradientVertex& a = vertices[mesh.upperLeft];
  const GradientVertex& b = vertices[mesh.lowerRight];
  // The corners may come in either order. Colour changes only from top to bottom, and corners at
  // the same height give no rows, so nothing is divided by 0.
  const GradientVertex& top = a.y <= b.y ? a : b;
  const GradientVertex& bottom = a.y <= b.y ? b : a;
  const int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const int rows = bottom.y - top.y;
  cairo_t* cr = cairo_create(image_.get());
  // Rows top.y to bottom.y - 1, the right column left out, as GradientFill does.
  for (int row = 0; row < rows; ++row) {
    const double t = static_cast<double>(row) / rows;
    // Colour channels are 16 bits wide, with 0xFF00 (65280) as full strength. With 4 rows t is 0,
    // 0.25, 0.5 and 0.75: the bottom colour itself is not reached.
    const auto channel = [t](std::uint16_t from, std::uint16_t to) { return (from + (to - from) * t) / 65280.0; };
    cairo_set_source_rgb(cr, channel(top.red, bottom.red), channel(top.green, bottom.green), channel(top.blue, bottom.blue));
    cairo_rectangle(cr, left, top.y + row, right - left, 1);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
}

void GtkButtonFace::CopySkin(Skin picture, const TwipRect& source, const TwipRect& destination) {
  if (source.width <= 0 || source.height <= 0 || destination.width <= 0 || destination.height <= 0) return;
  cairo_surface_t* skin = skins_.pictures[static_cast<size_t>(picture)].get();
  cairo_t* cr = cairo_create(image_.get());
  // The clip is set in image pixels, before the origin moves and scales; without it the parts of
  // the picture next to the source would be painted too. After the scale one unit is a skin pixel:
  // a source 960 twips wide on a destination of 1920 gives a scale of 2.
  cairo_rectangle(cr, Pixels(destination.x), Pixels(destination.y), Pixels(destination.width), Pixels(destination.height));
  cairo_clip(cr);
  cairo_translate(cr, Pixels(destination.x), Pixels(destination.y));
  cairo_scale(cr, static_cast<double>(destination.width) / source.width,
              static_cast<double>(destination.height) / source.height);
  cairo_set_source_surface(cr, skin, -Pixels(source.x), -Pixels(source.y));
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
}

void GtkButtonFace::Refresh() { gtk_widget_queue_draw(area_); }

void GtkButtonFace::SetOpaque(bool opaque) {
  opaque_ = opaque;
  Refresh();
}

void GtkButtonFace::PlaceLabel(float topTwips, std::int32_t leftTwips, std::int32_t widthTwips) {
  labelTop_ = topTwips;
  labelLeft_ = leftTwips;
  labelWidth_ = widthTwips;
  Refresh();
}

void GtkButtonFace::SetLabelText(const std::string& caption) {
  caption_ = caption;
  Refresh();
}

void GtkButtonFace::SetLabelFont(const Font& font) {
  font_ = font;
  Refresh();
}

bool GtkButtonFace::SetLabelColour(std::uint32_t colour) {
  colour_ = colour;
  Refresh();
  return true;
}

void GtkButtonFace::SetLabelEnabled(bool enabled) {
  labelEnabled_ = enabled;
  Refresh();
}

WindowId GtkButtonFace::OwnWindow() { return reinterpret_cast<WindowId>(gtk_widget_get_window(area_)); }

// The toplevel call returns the topmost ancestor even when that is no window, so an area not yet
// placed in one gives nothing, as does a window not yet realized.
std::optional<WindowId> GtkButtonFace::HostWindow() {
  GtkWidget* top = gtk_widget_get_toplevel(area_);
  if (!top || !gtk_widget_is_toplevel(top) || !gtk_widget_get_window(top)) return std::nullopt;
  return reinterpret_cast<WindowId>(gtk_widget_get_window(top));
}

gboolean GtkButtonFace::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* face = static_cast<GtkButtonFace*>(self);
  if (face->opaque_) {
    cairo_set_source_surface(cr, face->image_.get(), 0, 0);
    cairo_paint(cr);
  }
  face->DrawCaption(cr);
  return TRUE;
}

void GtkButtonFace::DrawCaption(cairo_t* cr) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* description = FontDescription(font_);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  pango_layout_set_text(layout, caption_.c_str(), -1);
  pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  // Centring works within this width, so x is the left edge of the label's box and not of the
  // text; longer text wraps.
  pango_layout_set_width(layout, static_cast<int>(Pixels(labelWidth_) * PANGO_SCALE));
  const double x = Pixels(labelLeft_), y = labelTop_ / kTwipsPerPixel;
  if (labelEnabled_) {
    SetSourceColour(cr, colour_);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
  } else {
    // A disabled caption: grey text over a white shadow one pixel down and to the right.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, x + 1, y + 1);
    pango_cairo_show_layout(cr, layout);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
  }
  g_object_unref(layout);
}

gboolean GtkButtonFace::OnButton(GtkWidget* widget, GdkEventButton* event, gpointer self) {
  ButtonEvents* command = static_cast<GtkButtonFace*>(self)->events_;
  // GDK sends a double or triple click on top of the ordinary press, so dropping it loses no
  // press.
  if (!command || event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS) return TRUE;
  const int button = ToolkitButton(event->button);
  const int shift = ToolkitShift(event->state);
  const auto x = static_cast<float>(event->x * kTwipsPerPixel), y = static_cast<float>(event->y * kTwipsPerPixel);
  if (event->type == GDK_BUTTON_PRESS) {
    command->MouseDown(button, shift, x, y);
    // A press brings the keyboard focus, as a click on any focusable control does.
    if (!gtk_widget_has_focus(widget)) gtk_widget_grab_focus(widget);
  } else {
    command->MouseUp(button, shift, x, y);
  }
  return TRUE;
}

gboolean GtkButtonFace::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  ButtonEvents* command = static_cast<GtkButtonFace*>(self)->events_;
  if (!command) return TRUE;
  // Here button is the sum of the held buttons: left and right together give 3, and none gives 0.
  const int button = (event->state & GDK_BUTTON1_MASK ? 1 : 0) | (event->state & GDK_BUTTON3_MASK ? 2 : 0) |
                     (event->state & GDK_BUTTON2_MASK ? 4 : 0);
  command->MouseMove(button, ToolkitShift(event->state), static_cast<float>(event->x * kTwipsPerPixel),
                     static_cast<float>(event->y * kTwipsPerPixel));
  return TRUE;
}

// The button has the focus while it is its window's focus widget. The window's own keyboard focus
// is left out: it goes whenever the window manager, or the pointer without one, moves it to another
// window, also in the middle of a click, and a lost focus would let that click's release through.
void GtkButtonFace::OnFocus(GtkWidget* widget, GParamSpec*, gpointer self) {
  auto* face = static_cast<GtkButtonFace*>(self);
  const bool focused = gtk_widget_is_focus(widget);
  // The notification can come without a change; comparing with focused_ keeps GotFocus or
  // LostFocus from being repeated. It is set before the call, so a nested notification already
  // sees the new state.
  if (!face->events_ || focused == face->focused_) return;
  face->focused_ = focused;
  if (focused)
    face->events_->GotFocus();
  else
    face->events_->LostFocus();
}

void GtkButtonFace::OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
  auto* face = static_cast<GtkButtonFace*>(self);
  if (allocation->width == cairo_image_surface_get_width(face->image_.get()) &&
      allocation->height == cairo_image_surface_get_height(face->image_.get()))
    return;
  // The new image starts out black and the old drawing is lost, so Resize has to paint again. The
  // image is replaced first, so that Resize sees the new size.
  face->image_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, allocation->width, allocation->height));
  if (face->events_) face->events_->Resize();
}

}  // namespace veloria
