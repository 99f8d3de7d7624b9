/*
 * Lays out the settings form from a design of fixed pixel places, turns GTK signals into calls on
 * the attached events object, and paints the parts that GTK has no fitting widget for. Setters
 * store state and queue a redraw, and the draw handlers read that state back. The constructor
 * builds and realizes the window without showing it, so the dialog can ask for its handle and draw
 * into the form's image first; ShowModal then runs a nested main loop that Close ends. Tap frames
 * take a shortcut on X11 and are copied straight into the window, with the ordinary paint path as
 * the fallback.
 */
#include "platform/gtk/gtk_settings_form.h"

#include <cairo-xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>

#include "assets/embedded_assets.h"
#include "platform/gtk/gtk_button_face.h"

namespace veloria {
namespace {

// GTK's theme asks for more room than the design's places give: the program's own style fits the
// combo box, the scroll bar (with its two arrows) and the labels into them.
constexpr char kStyle[] = R"css(
window.veloria-settings label { font-family: "IPAPGothic"; font-size: 9.75pt; color: #ffffff;
  background: transparent; padding: 0; margin: 0; min-height: 0; }
window.veloria-settings eventbox { background: transparent; }
window.veloria-settings .repeat, window.veloria-settings .repeat * { min-height: 0; min-width: 0; margin: 0;
  padding: 0; border-radius: 0; }
window.veloria-settings .repeat entry { background: #ffffff; color: #000000; padding: 0 2px; font-family: "IPAPGothic";
  font-size: 9.75pt; border: 1px solid #7f9db9; border-right-width: 0; box-shadow: none; }
window.veloria-settings .repeat entry:disabled { background: #ece9d8; color: #a0a0a0; }
window.veloria-settings .repeat button { border: 1px solid #7f9db9; box-shadow: none; background: #e4ecfc; }
window.veloria-settings.repeat-list treeview { font-family: "IPAPGothic"; font-size: 9.75pt; }
window.veloria-settings.repeat-list scrollbar slider { min-width: 10px; }
window.veloria-settings scrollbar.lights { -GtkScrollbar-has-backward-stepper: true; -GtkScrollbar-has-forward-stepper: true;
  background: #ece9d8; border: 0; padding: 0; margin: 0; }
window.veloria-settings scrollbar.lights contents, window.veloria-settings scrollbar.lights trough { min-width: 21px;
  min-height: 0; padding: 0; margin: 0; border: 0; }
window.veloria-settings scrollbar.lights slider { min-width: 21px; min-height: 1px; margin: 0; border: 0; border-radius: 0; }
window.veloria-settings scrollbar.lights button { min-width: 19px; min-height: 10px; padding: 0; margin: 0;
  border: 1px solid #b0b0b0; border-radius: 0; background: #f0f0f0; color: #4d6185; -gtk-icon-transform: scale(0.8); }
)css";

// Mouse positions go out in twips: at 96 dots per inch a pixel is 1440 / 96 = 15 of them, so x = 4
// pixels is reported as 60.
constexpr int kTwipsPerPixel = 15;

void SetRgb(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0); }

// Reads the number that Build stored on the widget under the same key; one handler can thus serve
// all three marks or captions.
int IndexOf(GtkWidget* widget) { return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "index")); }

// A label has no window of its own and so gets no button events. The event box supplies a window
// for them, and app-paintable keeps the theme from filling it over the picture behind.
GtkWidget* Transparent(GtkWidget* child) {
  GtkWidget* box = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), TRUE);
  gtk_widget_set_app_paintable(box, TRUE);
  gtk_container_add(GTK_CONTAINER(box), child);
  return box;
}

// Puts the widget at its place in the form (a fixed) or in the panel (a layout).
void PutSized(GtkWidget* container, GtkWidget* widget, const FormPlace& p) {
  // A width of 0 leaves the widget at its natural size; the labels that are placed by their corner
  // alone rely on this.
  if (p.width > 0) gtk_widget_set_size_request(widget, p.width, p.height);
  if (GTK_IS_LAYOUT(container))
    gtk_layout_put(GTK_LAYOUT(container), widget, p.x, p.y);
  else
    gtk_fixed_put(GTK_FIXED(container), widget, p.x, p.y);
}

// Pic_D cut at the panel's edges: the part of the picture that the panel shows.
FormPlace VisibleTap(const SettingsFormDesign& d) {
  // In panel coordinates. With a tap at x = -10, 200 wide, in a panel 150 wide, left is 0 and the
  // right edge is min(190, 150) = 150, so 150 columns show, starting at the picture's column 10.
  const int left = std::max(d.tap.x, 0), top = std::max(d.tap.y, 0);
  return {left, top, std::min(d.tap.x + d.tap.width, d.panel.width) - left, std::min(d.tap.y + d.tap.height, d.panel.height) - top};
}

}  // namespace

// Order matters here: the pictures are loaded as plain images, Build creates and realizes the
// window, and only then can the pictures be copied beside that window in the display server.
GtkSettingsForm::GtkSettingsForm(const SettingsFormDesign& design)
    : d_(design),
      markPictures_{AssetSurface("mark-empty.bmp", 12, 12), AssetSurface("mark-chosen.bmp", 12, 12)},
      formImage_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, d_.clientWidth, d_.clientHeight + 1)) {
  for (int i = 0; i < d_.tapFrames; ++i) {
    // Characters 4 and 5 are the two digits, so frame 12 reads tap-12.bmp. Two digits carry the
    // scheme up to frame 99.
    char name[] = "tap-00.bmp";
    name[4] = static_cast<char>('0' + i / 10);
    name[5] = static_cast<char>('0' + i % 10);
    tapFrames_.push_back(AssetSurface(name, d_.tap.width, d_.tap.height));
  }
  // The form's background before the gradient: light grey.
  cairo_t* cr = cairo_create(formImage_.get());
  cairo_set_source_rgb(cr, 0xC0 / 255.0, 0xC0 / 255.0, 0xC0 / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  Build();
  // The tap frames and the form's image are shown over and over: they live in the display server.
  GdkWindow* window = gtk_widget_get_window(window_);
  // Where no server copy can be made the same picture comes back, and CopyTapFrameToScreen
  // recognises that by the surface's type.
  for (Surface& frame : tapFrames_) frame = ServerSideCopy(window, std::move(frame));
  formImage_ = ServerSideCopy(window, std::move(formImage_));
}

GtkSettingsForm::~GtkSettingsForm() {
  // The graphics context goes first because its display is looked up through the window that is
  // destroyed next.
  if (copyGc_) XFreeGC(GDK_WINDOW_XDISPLAY(gtk_widget_get_window(window_)), copyGc_);
  if (window_) {
    // Keeps the window's own handlers from being called on this object while the window is torn
    // down.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
  }
  if (css_) {
    // The provider was added for the whole screen, not for this window, so destroying the window
    // does not remove it.
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css_));
    g_object_unref(css_);
  }
}

GtkWidget* GtkSettingsForm::Label(GtkWidget* fixed, const char* text, int x, int y, int width, int height, float xalign) {
  GtkWidget* label = gtk_label_new(text);
  gtk_label_set_xalign(GTK_LABEL(label), xalign);
  // Pins the text to the top of its box; a box taller than the text would otherwise centre it.
  gtk_label_set_yalign(GTK_LABEL(label), 0);
  PutSized(fixed, label, {x, y, width, height});
  return label;
}

// Creates every widget and connects its signals. The places of the marks, the captions and the
// buttons are tied to array positions that the handlers and MoveFocus use again, so those orders
// must be changed together.
void GtkSettingsForm::Build() {
  css_ = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css_, kStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css_),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_style_context_add_class(gtk_widget_get_style_context(window_), "veloria-settings");
  gtk_window_set_title(GTK_WINDOW(window_), d_.caption.c_str());
  // A window that cannot be resized takes its size from what its content requests, which is the
  // client size set on the fixed below.
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
  GList* icons = nullptr;
  for (const char* name : {"veloria-16.png", "veloria-32.png", "veloria-48.png"})
    if (GdkPixbuf* icon = AssetPixbuf(name)) icons = g_list_append(icons, icon);
  // The window takes references of its own, so those held by the list are dropped right after.
  // Icons that could not be loaded are simply not in the list.
  gtk_window_set_icon_list(GTK_WINDOW(window_), icons);
  g_list_free_full(icons, g_object_unref);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(window_, "focus", G_CALLBACK(OnWindowFocus), this);

  GtkWidget* form = gtk_fixed_new();
  gtk_widget_set_size_request(form, d_.clientWidth, d_.clientHeight);
  gtk_container_add(GTK_CONTAINER(window_), form);
  g_signal_connect(form, "draw", G_CALLBACK(OnFormDraw), this);
  g_signal_connect(form, "size-allocate", G_CALLBACK(OnFormAllocate), this);

  // Pic_C: the panel, a layout with a window of its own of exactly the design's size, so that the
  // tap picture is cut at its edges instead of widening it.
  GtkWidget* panel = gtk_layout_new(nullptr, nullptr);
  panel_ = panel;
  // The handler runs before the layout draws its children and returns FALSE, so the background and
  // the frames end up beneath them.
  g_signal_connect(panel, "draw", G_CALLBACK(OnPanelDraw), this);
  PutSized(form, panel, d_.panel);

  Label(panel, d_.bgmHeadingText.c_str(), d_.bgmHeading.x, d_.bgmHeading.y, d_.bgmHeading.width, d_.bgmHeading.height, 0.5f);
  Label(panel, d_.lightsHeadingText.c_str(), d_.lightsHeading.x, d_.lightsHeading.y, d_.lightsHeading.width, d_.lightsHeading.height, 0.5f);

  for (int i = 0; i < 3; ++i) {
    GtkWidget* mark = gtk_drawing_area_new();
    markAreas_[static_cast<size_t>(i)] = mark;
    gtk_widget_add_events(mark, GDK_BUTTON_PRESS_MASK);
    // A mark and its caption carry the same index, which is also the position in marks_ and
    // markAreas_.
    g_object_set_data(G_OBJECT(mark), "index", GINT_TO_POINTER(i));
    g_signal_connect(mark, "draw", G_CALLBACK(OnMarkDraw), this);
    g_signal_connect(mark, "button-press-event", G_CALLBACK(OnMarkDown), this);
    PutSized(panel, mark, d_.marks[static_cast<size_t>(i)]);

    GtkWidget* caption = gtk_label_new(d_.markTexts[static_cast<size_t>(i)].c_str());
    GtkWidget* box = Transparent(caption);
    gtk_widget_add_events(box, GDK_BUTTON_PRESS_MASK);
    g_object_set_data(G_OBJECT(box), "index", GINT_TO_POINTER(i));
    g_signal_connect(box, "button-press-event", G_CALLBACK(OnMarkCaptionDown), this);
    PutSized(panel, box, d_.markLabels[static_cast<size_t>(i)]);
  }

  repeat_ = std::make_unique<GtkRepeatCombo>(d_.repeat.width, d_.repeat.height, d_.repeatListRows);
  PutSized(panel, repeat_->widget(), d_.repeat);
  Label(panel, d_.repeatLabelText.c_str(), d_.repeatLabel.x, d_.repeatLabel.y, 0, 0, 0);

  // lbl_Fname: drawn by us inside its fixed box, so that a long path wraps there and never asks
  // the layout for more room.
  fileName_ = gtk_drawing_area_new();
  g_signal_connect(fileName_, "draw", G_CALLBACK(OnFileNameDraw), this);
  PutSized(panel, fileName_, d_.fileName);

  // VS_Num: its bottom end at the bottom, so its upper arrow raises the value.
  lights_ = gtk_adjustment_new(d_.lightsStart, d_.lightsBottom, d_.lightsTop, 1, 1, 0);
  // The bar takes over the adjustment's floating reference, so lights_ is valid for as long as the
  // bar exists. With a page size of 0 the value can reach the upper bound itself.
  GtkWidget* lights = lightsBar_ = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, lights_);
  gtk_style_context_add_class(gtk_widget_get_style_context(lights), "lights");
  // A vertical range has its lowest value at the top by default; inverting it puts the highest
  // there.
  gtk_range_set_inverted(GTK_RANGE(lights), TRUE);
  gtk_widget_set_can_focus(lights, TRUE);
  // The four handlers below replace GTK's own stepping, and all of them end in StepLights, so that
  // the rounding and the limits are kept in one place.
  g_signal_connect(lights, "change-value", G_CALLBACK(OnLightsChangeValue), this);
  g_signal_connect(lights, "button-press-event", G_CALLBACK(OnLightsPress), this);
  g_signal_connect(lights, "scroll-event", G_CALLBACK(OnLightsWheel), this);
  g_signal_connect(lights, "key-press-event", G_CALLBACK(OnLightsKey), this);
  // Connected to the adjustment rather than to the bar, so a value set by the program through
  // SetLightsValue is reported in the same way as one set by the user.
  g_signal_connect(lights_, "value-changed", G_CALLBACK(OnLightsChanged), this);
  PutSized(panel, lights, d_.lights);
  lightsNumber_ = Label(panel, "9", d_.lightsNumber.x, d_.lightsNumber.y, 0, 0, 0);

  tap_ = gtk_drawing_area_new();
  g_signal_connect(tap_, "draw", G_CALLBACK(OnTapDraw), this);
  PutSized(panel, tap_, VisibleTap(d_));

  // Index 0 is the file button, 1 the set button and 2 the cancel button. MoveFocus counts on this
  // order, and the loop puts only index 0 into the panel.
  const std::array<FormPlace, 3> buttonPlaces{d_.fileButton, d_.setButton, d_.cancelButton};
  for (size_t i = 0; i < faces_.size(); ++i) {
    faces_[i] = std::make_unique<GtkButtonFace>(skins_, buttonPlaces[i].width, buttonPlaces[i].height);
    PutSized(i == 0 ? panel : form, faces_[i]->widget(), buttonPlaces[i]);
  }

  Label(form, d_.creditText.c_str(), d_.credit.x, d_.credit.y, 0, 0, 0);
  // A long address is shortened in its middle on screen, so that it never reaches the buttons.
  GtkWidget* linkLabel = gtk_label_new(d_.linkText.c_str());
  gtk_label_set_ellipsize(GTK_LABEL(linkLabel), PANGO_ELLIPSIZE_MIDDLE);
  PangoAttrList* underline = pango_attr_list_new();
  pango_attr_list_insert(underline, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  gtk_label_set_attributes(GTK_LABEL(linkLabel), underline);
  pango_attr_list_unref(underline);
  GtkWidget* linkBox = Transparent(linkLabel);
  // A press on the box also directs the matching release to it, even when the pointer has left it
  // by then; OnLinkUp therefore checks the position.
  gtk_widget_add_events(linkBox, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  g_signal_connect(linkBox, "button-release-event", G_CALLBACK(OnLinkUp), this);
  // The cursor belongs to the box's window, which exists only from realize on. The window keeps
  // its own reference, so both objects are released here; without the picture the usual pointer
  // stays.
  g_signal_connect(linkBox, "realize", G_CALLBACK(+[](GtkWidget* box, gpointer) {
                     GdkPixbuf* picture = AssetPixbuf("link-cursor.png");
                     if (!picture) return;
                     GdkCursor* cursor = gdk_cursor_new_from_pixbuf(gtk_widget_get_display(box), picture,
                                                                    kLinkCursorHotSpotX, kLinkCursorHotSpotY);
                     gdk_window_set_cursor(gtk_widget_get_window(box), cursor);
                     g_object_unref(cursor);
                     g_object_unref(picture);
                   }),
                   nullptr);
  PutSized(form, linkBox, d_.link);
  // Measured only after the label has been placed under the window, because the style that sets
  // its font applies only there.
  PangoLayout* text = gtk_widget_create_pango_layout(linkLabel, d_.linkText.c_str());
  int textWidth = 0;
  pango_layout_get_pixel_size(text, &textWidth, nullptr);
  g_object_unref(text);
  // The fixed gives a child its minimum size, and for an ellipsized label that is just a few
  // characters, so the width is requested explicitly. It ends at least 8 pixels before the set
  // button: with the link at 10 and the button at 200, the limit is 182.
  gtk_widget_set_size_request(linkLabel, std::min(textWidth, d_.setButton.x - d_.link.x - 8), -1);

  // Shows the content but not the window, which stays hidden until ShowModal.
  gtk_widget_show_all(form);
  // Gives the window its GDK window without mapping it; Handle, OuterSize and the constructor's
  // server copies need it before the form is shown.
  gtk_widget_realize(window_);
}

void GtkSettingsForm::SetEvents(SettingsFormEvents* events) { events_ = events; }

void GtkSettingsForm::ShowModal() {
  open_ = true;
  // Nothing has the focus yet, so the search begins at the first stop and takes the first one that
  // accepts it.
  MoveFocus(GTK_DIR_TAB_FORWARD);
  gtk_widget_show(window_);
  gtk_main();
}

void GtkSettingsForm::Close() {
  // Makes a second Close harmless, and one before ShowModal too: gtk_main_quit is called only for
  // the loop that ShowModal has started or is about to start.
  if (!open_) return;
  open_ = false;
  gtk_widget_hide(window_);
  gtk_main_quit();
}

// The identifier is the GDK window's address, not an X window number; GtkScreen casts it back in
// the same way.
WindowId GtkSettingsForm::Handle() { return reinterpret_cast<WindowId>(gtk_widget_get_window(window_)); }

std::optional<Size2D> GtkSettingsForm::OuterSize() {
  GdkWindow* window = gtk_widget_get_window(window_);
  if (!window) return std::nullopt;
  GdkRectangle frame{};
  gdk_window_get_frame_extents(window, &frame);
  return Size2D{frame.width, frame.height};
}

void GtkSettingsForm::Move(std::int32_t left, std::int32_t top) { gtk_window_move(GTK_WINDOW(window_), left, top); }

std::optional<Size2D> GtkSettingsForm::InnerSizePixels() {
  GtkWidget* form = gtk_bin_get_child(GTK_BIN(window_));
  // GTK reports a size of 1 x 1 until the first allocation, which is treated as not known yet.
  if (!form || gtk_widget_get_allocated_height(form) <= 1) return std::nullopt;
  return Size2D{gtk_widget_get_allocated_width(form), gtk_widget_get_allocated_height(form)};
}

void GtkSettingsForm::DrawLine(std::int32_t y, std::int32_t width, Rgb colour) {
  // The line goes into the persistent image, not to the screen, so later redraws show it again
  // without the dialog's help. Many lines drawn in a row lead to one repaint.
  cairo_t* cr = cairo_create(formImage_.get());
  SetRgb(cr, colour);
  cairo_rectangle(cr, 0, y, width, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  gtk_widget_queue_draw(window_);
}

void GtkSettingsForm::SetPanelBackground(Rgb colour) {
  panelColour_ = colour;
  gtk_widget_queue_draw(panel_);
}

void GtkSettingsForm::SetRepeatEnabled(bool enabled) { repeat_->SetEnabled(enabled); }

void GtkSettingsForm::SetRepeatText(const std::string& text) { repeat_->SetText(text); }

std::string GtkSettingsForm::RepeatText() { return repeat_->Text(); }

void GtkSettingsForm::AddRepeatEntry(const std::string& text) { repeat_->AddEntry(text); }

void GtkSettingsForm::SetMark(int index, Mark picture) {
  if (index < 0 || index >= 3) return;
  marks_[static_cast<size_t>(index)] = picture;
  gtk_widget_queue_draw(markAreas_[static_cast<size_t>(index)]);
}

void GtkSettingsForm::SetFileCaption(const std::string& path) {
  fileCaption_ = path;
  gtk_widget_queue_draw(fileName_);
}

void GtkSettingsForm::SetLightsValue(std::int16_t value) {
  // A value outside the range is ignored, not clamped. An accepted value that differs from the
  // current one comes back to the dialog as LightsChange before this call returns.
  if (value < gtk_adjustment_get_lower(lights_) || value > gtk_adjustment_get_upper(lights_)) return;
  gtk_adjustment_set_value(lights_, value);
}

std::int16_t GtkSettingsForm::LightsValue() {
  // The adjustment holds a double, so the value is rounded to the nearest whole number rather than
  // cut.
  return static_cast<std::int16_t>(std::lround(gtk_adjustment_get_value(lights_)));
}

void GtkSettingsForm::SetLightsCaption(const std::string& text) { gtk_label_set_text(GTK_LABEL(lightsNumber_), text.c_str()); }

void GtkSettingsForm::ShowTapFrame(int index) {
  // Rejecting a bad index here lets OnTapDraw and CopyTapFrameToScreen use tapFrame_ without a
  // check of their own.
  if (index < 0 || static_cast<size_t>(index) >= tapFrames_.size()) return;
  // Stored before the copy, which reads it, and also kept for the next expose.
  tapFrame_ = index;
  if (!CopyTapFrameToScreen()) gtk_widget_queue_draw(tap_);
}

// The next frame, every 150 ms, copied by the X server from its copy of the picture straight into
// the dialog's window: one request, where a redraw through GTK's paint cycle costs the idle dialog
// most of its time. Redraws of the window (an expose) still paint through OnTapDraw.
bool GtkSettingsForm::CopyTapFrameToScreen() {
  cairo_surface_t* frame = tapFrames_[static_cast<size_t>(tapFrame_)].get();
  GdkWindow* window = gtk_widget_get_window(window_);
  // The shortcut needs an X11 window, a tap area that is visible and mapped, and a frame that
  // really is an X drawable. In any other case the caller falls back to a queued redraw.
  if (!window || !GDK_IS_X11_WINDOW(window) || !gtk_widget_is_drawable(tap_) ||
      cairo_surface_get_type(frame) != CAIRO_SURFACE_TYPE_XLIB)
    return false;
  int x = 0, y = 0;
  // The panel's GDK window has no X window of its own, so the copy goes to the toplevel's, and the
  // tap's corner has to be expressed in the toplevel's coordinates.
  if (!gtk_widget_translate_coordinates(tap_, window_, 0, 0, &x, &y)) return false;
  Display* display = GDK_WINDOW_XDISPLAY(window);
  // Created at the first copy and kept for the later ones; the destructor frees it.
  if (!copyGc_) copyGc_ = XCreateGC(display, GDK_WINDOW_XID(window), 0, nullptr);
  const FormPlace shown = VisibleTap(d_);
  // The source starts at the first visible column and row: with the tap at x = -10 and the visible
  // part at 0, it skips 10 columns.
  XCopyArea(display, cairo_xlib_surface_get_drawable(frame), GDK_WINDOW_XID(window), copyGc_, shown.x - d_.tap.x,
            shown.y - d_.tap.y, static_cast<unsigned>(shown.width), static_cast<unsigned>(shown.height), x, y);
  // No paint cycle follows that would send the request, so it could otherwise wait in Xlib's
  // buffer.
  XFlush(display);
  return true;
}

gboolean GtkSettingsForm::OnFormDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  cairo_set_source_surface(cr, static_cast<GtkSettingsForm*>(self)->formImage_.get(), 0, 0);
  cairo_paint(cr);
  // Returning FALSE lets the fixed go on and draw its children over the image.
  return FALSE;
}

gboolean GtkSettingsForm::OnPanelDraw(GtkWidget* panel, cairo_t* cr, gpointer self) {
  // Once, on the layout's inner window, over exactly the panel's box.
  if (!gtk_cairo_should_draw_window(cr, gtk_layout_get_bin_window(GTK_LAYOUT(panel)))) return FALSE;
  auto* form = static_cast<GtkSettingsForm*>(self);
  SetRgb(cr, form->panelColour_);
  cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(panel), gtk_widget_get_allocated_height(panel));
  cairo_fill(cr);
  // Shape3(3) and Shape3(0): white outlines around the two headings.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 1);
  for (const FormPlace& frame : {form->d_.bgmFrame, form->d_.lightsFrame}) {
    // The half pixel centres the one-pixel stroke on whole pixels. A frame at x = 10, 100 wide,
    // runs from 10.5 to 109.5 and so covers columns 10 to 109 sharply.
    cairo_rectangle(cr, frame.x + 0.5, frame.y + 0.5, frame.width - 1, frame.height - 1);
    cairo_stroke(cr);
  }
  return FALSE;
}

// lbl_Fname: a sunken single-line border, the path inside it wrapped at any character and cut
// with an ellipsis on the last line that fits.
gboolean GtkSettingsForm::OnFileNameDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  const int width = gtk_widget_get_allocated_width(widget), height = gtk_widget_get_allocated_height(widget);
  cairo_set_line_width(cr, 1);
  // Grey along the left and top edges and white along the right and bottom ones give the sunken
  // look.
  cairo_set_source_rgb(cr, 0x80 / 255.0, 0x80 / 255.0, 0x80 / 255.0);
  cairo_move_to(cr, 0.5, height);
  cairo_line_to(cr, 0.5, 0.5);
  cairo_line_to(cr, width, 0.5);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, width - 0.5, 1);
  cairo_line_to(cr, width - 0.5, height - 0.5);
  cairo_line_to(cr, 1, height - 0.5);
  cairo_stroke(cr);

  constexpr int kInsideX = 2, kInsideY = 1;
  PangoLayout* layout = gtk_widget_create_pango_layout(widget, form->fileCaption_.c_str());
  PangoFontDescription* font = FontDescription(form->d_.font);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  // Pango counts in units of 1/PANGO_SCALE pixel. A positive height limits the layout in space; a
  // negative one would be taken as a number of lines.
  pango_layout_set_width(layout, (width - 2 * kInsideX) * PANGO_SCALE);
  pango_layout_set_height(layout, (height - 2 * kInsideY) * PANGO_SCALE);
  // Breaks between words where it can, and inside a word only when that word does not fit on a
  // line.
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  // Keeps glyphs that reach beyond the layout's box from painting over the border just drawn.
  cairo_rectangle(cr, 1, 1, width - 2, height - 2);
  cairo_clip(cr);
  cairo_move_to(cr, kInsideX, kInsideY);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  return TRUE;
}

gboolean GtkSettingsForm::OnTapDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  const FormPlace shown = VisibleTap(form->d_);
  // The widget covers only the visible part, so the picture is shifted by what is cut off: a tap
  // at x = -10 is drawn at -10 and its first 10 columns fall outside.
  cairo_set_source_surface(cr, form->tapFrames_[static_cast<size_t>(form->tapFrame_)].get(), form->d_.tap.x - shown.x,
                           form->d_.tap.y - shown.y);
  cairo_paint(cr);
  return TRUE;
}

gboolean GtkSettingsForm::OnMarkDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  const Mark mark = form->marks_[static_cast<size_t>(IndexOf(widget))];
  // The mark's numeric value selects the picture, so the enumeration must keep the order of
  // markPictures_: empty first, then chosen.
  cairo_set_source_surface(cr, form->markPictures_[static_cast<size_t>(mark)].get(), 0, 0);
  cairo_rectangle(cr, 0, 0, 12, 12);
  cairo_fill(cr);
  return TRUE;
}

gboolean GtkSettingsForm::OnMarkDown(GtkWidget* widget, GdkEventButton* event, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  // For a double click GDK sends an extra event of another type after the second press; the test
  // on the type reports each real press once.
  if (form->events_ && event->type == GDK_BUTTON_PRESS)
    form->events_->MarkMouseDown(IndexOf(widget), ToolkitButton(event->button), ToolkitShift(event->state),
                                 static_cast<float>(event->x * kTwipsPerPixel), static_cast<float>(event->y * kTwipsPerPixel));
  return TRUE;
}

gboolean GtkSettingsForm::OnMarkCaptionDown(GtkWidget* widget, GdkEventButton* event, gpointer self) {
  // Same filter and units as OnMarkDown, but the position is relative to the caption's box, not to
  // the mark.
  auto* form = static_cast<GtkSettingsForm*>(self);
  if (form->events_ && event->type == GDK_BUTTON_PRESS)
    form->events_->MarkCaptionMouseDown(IndexOf(widget), ToolkitButton(event->button), ToolkitShift(event->state),
                                        static_cast<float>(event->x * kTwipsPerPixel),
                                        static_cast<float>(event->y * kTwipsPerPixel));
  return TRUE;
}

gboolean GtkSettingsForm::OnLinkUp(GtkWidget* widget, GdkEventButton* event, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  // The release arrives here even if the pointer was dragged off the link; leaving it before
  // letting go thus cancels the click.
  const bool inside = event->x >= 0 && event->y >= 0 && event->x < gtk_widget_get_allocated_width(widget) &&
                      event->y < gtk_widget_get_allocated_height(widget);
  if (form->events_ && event->button == 1 && inside) form->events_->LinkClick();
  return TRUE;
}

// VS_Num moves in whole steps only, set at once: GTK would scroll by fractions while an arrow is
// held and animate the steps of the keys.
void GtkSettingsForm::StepLights(double next) {
  // Rounds first, then limits. With bounds 0 and 9, a step up from 9 asks for 10 and becomes 9
  // again; as nothing differs, the value is not set and no change is reported.
  next = std::clamp(std::round(next), gtk_adjustment_get_lower(lights_), gtk_adjustment_get_upper(lights_));
  if (next != gtk_adjustment_get_value(lights_)) gtk_adjustment_set_value(lights_, next);
}

gboolean GtkSettingsForm::OnLightsChangeValue(GtkRange*, GtkScrollType scroll, gdouble proposed, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  const double now = gtk_adjustment_get_value(form->lights_);
  // For steps and pages only the direction of GTK's proposal counts: from 4, a proposed 4.3 gives
  // 5. Jumps and moves to either end keep the proposed value, which StepLights rounds, so 6.6
  // gives 7.
  const bool step = scroll != GTK_SCROLL_JUMP && scroll != GTK_SCROLL_START && scroll != GTK_SCROLL_END;
  form->StepLights(step && proposed != now ? now + (proposed > now ? 1 : -1) : proposed);
  // TRUE stops the range from applying its own fractional value afterwards.
  return TRUE;
}

// A press on the upper arrow (the upper half: the bar is all arrows) raises the value by one, on
// the lower arrow lowers it by one.
gboolean GtkSettingsForm::OnLightsPress(GtkWidget* bar, GdkEventButton* event, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  // Other buttons and the extra double-click events are swallowed as well, so GTK's own scrolling
  // does not start on them.
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return TRUE;
  // GTK's press handling is bypassed, so the focus has to be taken here.
  gtk_widget_grab_focus(bar);
  const bool upper = event->y < gtk_widget_get_allocated_height(bar) / 2.0;
  form->StepLights(gtk_adjustment_get_value(form->lights_) + (upper ? 1 : -1));
  return TRUE;
}

// The arrow keys as on the system's scroll bar: up (and page up) raises the value by one.
gboolean GtkSettingsForm::OnLightsKey(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  const double now = gtk_adjustment_get_value(form->lights_);
  switch (event->keyval) {
    case GDK_KEY_Up: case GDK_KEY_KP_Up: case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: form->StepLights(now + 1); return TRUE;
    case GDK_KEY_Down: case GDK_KEY_KP_Down: case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: form->StepLights(now - 1); return TRUE;
    // Keys not handled here go on, which is how Tab still reaches the window's focus handling.
    default: return FALSE;
  }
}

gboolean GtkSettingsForm::OnLightsWheel(GtkWidget*, GdkEventScroll* event, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  const double now = gtk_adjustment_get_value(form->lights_);
  if (event->direction == GDK_SCROLL_UP) form->StepLights(now + 1);
  if (event->direction == GDK_SCROLL_DOWN) form->StepLights(now - 1);
  // Consumed in any case, so the bar does not scroll by an amount of its own on top of the step.
  return TRUE;
}

void GtkSettingsForm::OnLightsChanged(GtkAdjustment*, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  // The event carries no value; LightsValue already returns the new one at this point.
  if (form->events_) form->events_->LightsChange();
}

void GtkSettingsForm::OnFormAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  // Only a changed height counts. Allocations made before an events object is set are not
  // recorded, so the first one after that is still reported.
  if (!form->events_ || allocation->height == form->resizedHeight_) return;
  // Recorded before the call, so a further allocation of the same height caused by the handler
  // does not report again.
  form->resizedHeight_ = allocation->height;
  form->events_->FormResize();
}

// Tab and Shift+Tab visit the controls that take the focus in the design's order, from the last
// round to the first, as the system's dialogs do; GTK would order them by their places.
gboolean GtkSettingsForm::OnWindowFocus(GtkWidget*, GtkDirectionType direction, gpointer self) {
  // Other directions are left to GTK's default handling.
  if (direction != GTK_DIR_TAB_FORWARD && direction != GTK_DIR_TAB_BACKWARD) return FALSE;
  static_cast<GtkSettingsForm*>(self)->MoveFocus(direction);
  return TRUE;
}

void GtkSettingsForm::MoveFocus(GtkDirectionType direction) {
  // BGM_Repeat, Cmd_File, VS_Num, Cmd_Set, Cmd_Can; a disabled combo is passed over.
  const std::array<GtkWidget*, 5> stops{repeat_->widget(), faces_[0]->widget(), lightsBar_, faces_[1]->widget(),
                                        faces_[2]->widget()};
  const int count = static_cast<int>(stops.size()), step = direction == GTK_DIR_TAB_FORWARD ? 1 : -1;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window_));
  // With no stop focused the start lies just outside the list: forward from -1 reaches 0 first,
  // backward from 5 reaches 4.
  int current = step > 0 ? -1 : count;
  for (int i = 0; i < count; ++i)
    if (focus && (focus == stops[static_cast<size_t>(i)] || gtk_widget_is_ancestor(focus, stops[static_cast<size_t>(i)])))
      current = i;
  for (int k = 1; k <= count; ++k) {
    // Adding count before the second remainder keeps the index from going negative: backward from
    // 0 gives -1, then 4. Forward from 4 gives 5, then 0.
    GtkWidget* stop = stops[static_cast<size_t>(((current + k * step) % count + count) % count)];
    // A stop that cannot take the focus answers FALSE and the search moves on. After one full
    // round without a taker the focus stays where it was.
    if (stop != focus && gtk_widget_child_focus(stop, direction)) return;
  }
}

void GtkSettingsForm::CloseBox() {
  // With an events object attached the decision is the dialog's, which has to call Close itself;
  // without one the form closes at once.
  if (events_)
    events_->CloseRequest();
  else
    Close();
}

gboolean GtkSettingsForm::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkSettingsForm*>(self)->CloseBox();
  // TRUE keeps GTK from destroying the window on its own; it is only hidden by Close and destroyed
  // in the destructor.
  return TRUE;
}

}  // namespace veloria
