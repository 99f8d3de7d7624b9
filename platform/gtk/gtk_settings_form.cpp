#include "platform/gtk/gtk_settings_form.h"

#include <algorithm>
#include <cmath>

#include "assets/embedded_assets.h"
#include "dialog/settings_layout.h"
#include "dialog/veloria_p.h"

namespace veloria {
namespace {

using namespace layout;

// GTK's theme asks for more room than the design's places give: the program's own style fits the
// combo box, the scroll bar (with its two arrows) and the labels into them.
constexpr char kStyle[] = R"css(
window.veloria-settings label { font-family: "IPAPGothic"; font-size: 9.75pt; color: #ffffff;
  background: transparent; padding: 0; margin: 0; min-height: 0; }
window.veloria-settings label.file-name { border: 1px solid; border-color: #808080 #ffffff #ffffff #808080; }
window.veloria-settings eventbox { background: transparent; }
window.veloria-settings combobox, window.veloria-settings combobox * { min-height: 0; min-width: 0; margin: 0;
  padding: 0; border-radius: 0; }
window.veloria-settings combobox entry { background: #ffffff; color: #000000; padding: 0 2px; font-family: "IPAPGothic";
  font-size: 9.75pt; border: 1px solid #7f9db9; border-right-width: 0; box-shadow: none; }
window.veloria-settings combobox entry:disabled { background: #ece9d8; color: #a0a0a0; }
window.veloria-settings combobox button { min-width: 13px; border: 1px solid #7f9db9; box-shadow: none; }
window.veloria-settings combobox button arrow { min-width: 8px; min-height: 8px; -gtk-icon-transform: scale(0.8); }
window.veloria-settings scrollbar { -GtkScrollbar-has-backward-stepper: true; -GtkScrollbar-has-forward-stepper: true;
  background: #ece9d8; border: 0; padding: 0; margin: 0; }
window.veloria-settings scrollbar contents, window.veloria-settings scrollbar trough { min-width: 21px; min-height: 0;
  padding: 0; margin: 0; border: 0; }
window.veloria-settings scrollbar slider { min-width: 21px; min-height: 1px; margin: 0; border: 0; border-radius: 0; }
window.veloria-settings scrollbar button { min-width: 21px; min-height: 12px; padding: 0; margin: 0; border: 1px solid #b0b0b0;
  border-radius: 0; background: #f0f0f0; color: #4d6185; -gtk-icon-transform: scale(0.8); }
)css";

void SetRgb(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0); }

int IndexOf(GtkWidget* widget) { return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "index")); }

GtkWidget* Transparent(GtkWidget* child) {
  GtkWidget* box = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), TRUE);
  gtk_widget_set_app_paintable(box, TRUE);
  gtk_container_add(GTK_CONTAINER(box), child);
  return box;
}

void PutSized(GtkWidget* fixed, GtkWidget* widget, const Place& p) {
  if (p.width > 0) gtk_widget_set_size_request(widget, p.width, p.height);
  gtk_fixed_put(GTK_FIXED(fixed), widget, p.x, p.y);
}

}  // namespace

GtkSettingsForm::GtkSettingsForm(const std::string& credit, const std::string& link)
    : markPictures_{AssetSurface("mark-empty.bmp", 12, 12), AssetSurface("mark-chosen.bmp", 12, 12)},
      formImage_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kClientWidth, kClientHeight + 1)) {
  for (int i = 0; i < kTapFrames; ++i) {
    char name[] = "tap-00.bmp";
    name[4] = static_cast<char>('0' + i / 10);
    name[5] = static_cast<char>('0' + i % 10);
    tapFrames_[static_cast<size_t>(i)] = AssetSurface(name, kTap.width, kTap.height);
  }
  // The form's background before the gradient: light grey.
  cairo_t* cr = cairo_create(formImage_.get());
  cairo_set_source_rgb(cr, 0xC0 / 255.0, 0xC0 / 255.0, 0xC0 / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  Build(credit, link);
}

GtkSettingsForm::~GtkSettingsForm() {
  for (auto& face : faces_) face->Detach();
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
  }
  if (css_) {
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css_));
    g_object_unref(css_);
  }
}

GtkWidget* GtkSettingsForm::Label(GtkWidget* fixed, const char* text, int x, int y, int width, int height, float xalign) {
  GtkWidget* label = gtk_label_new(text);
  gtk_label_set_xalign(GTK_LABEL(label), xalign);
  gtk_label_set_yalign(GTK_LABEL(label), 0);
  PutSized(fixed, label, {x, y, width, height});
  return label;
}

void GtkSettingsForm::Build(const std::string& credit, const std::string& link) {
  css_ = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css_, kStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css_),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_style_context_add_class(gtk_widget_get_style_context(window_), "veloria-settings");
  gtk_window_set_title(GTK_WINDOW(window_), kCaption);
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
  GList* icons = nullptr;
  for (const char* name : {"veloria-16.png", "veloria-32.png", "veloria-48.png"})
    if (GdkPixbuf* icon = AssetPixbuf(name)) icons = g_list_append(icons, icon);
  gtk_window_set_icon_list(GTK_WINDOW(window_), icons);
  g_list_free_full(icons, g_object_unref);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);

  GtkWidget* form = gtk_fixed_new();
  gtk_widget_set_size_request(form, kClientWidth, kClientHeight);
  gtk_container_add(GTK_CONTAINER(window_), form);
  g_signal_connect(form, "draw", G_CALLBACK(OnFormDraw), this);
  g_signal_connect(form, "size-allocate", G_CALLBACK(OnFormAllocate), this);

  // Pic_C: the panel, with a window of its own so that the tap picture is cut at its edges.
  GtkWidget* panel = gtk_fixed_new();
  panel_ = panel;
  gtk_widget_set_size_request(panel, kPanel.width, kPanel.height);
  g_signal_connect(panel, "draw", G_CALLBACK(OnPanelDraw), this);
  GtkWidget* panelBox = Transparent(panel);
  PutSized(form, panelBox, kPanel);

  Label(panel, kBgmHeadingText, kBgmHeading.x, kBgmHeading.y, kBgmHeading.width, kBgmHeading.height, 0.5f);
  Label(panel, kLightsHeadingText, kLightsHeading.x, kLightsHeading.y, kLightsHeading.width, kLightsHeading.height, 0.5f);

  for (int i = 0; i < 3; ++i) {
    GtkWidget* mark = gtk_drawing_area_new();
    markAreas_[static_cast<size_t>(i)] = mark;
    gtk_widget_add_events(mark, GDK_BUTTON_PRESS_MASK);
    g_object_set_data(G_OBJECT(mark), "index", GINT_TO_POINTER(i));
    g_signal_connect(mark, "draw", G_CALLBACK(OnMarkDraw), this);
    g_signal_connect(mark, "button-press-event", G_CALLBACK(OnChoiceDown), this);
    PutSized(panel, mark, kMarks[static_cast<size_t>(i)]);

    GtkWidget* caption = gtk_label_new(kMarkTexts[static_cast<size_t>(i)]);
    GtkWidget* box = Transparent(caption);
    gtk_widget_add_events(box, GDK_BUTTON_PRESS_MASK);
    g_object_set_data(G_OBJECT(box), "index", GINT_TO_POINTER(i + 10));
    g_signal_connect(box, "button-press-event", G_CALLBACK(OnChoiceDown), this);
    PutSized(panel, box, kMarkLabels[static_cast<size_t>(i)]);
  }

  repeat_ = gtk_combo_box_text_new_with_entry();
  GtkWidget* entry = gtk_bin_get_child(GTK_BIN(repeat_));
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 0);
  gtk_entry_set_max_width_chars(GTK_ENTRY(entry), 2);
  gtk_entry_set_has_frame(GTK_ENTRY(entry), FALSE);
  PutSized(panel, repeat_, kRepeat);
  Label(panel, kRepeatLabelText, kRepeatLabel.x, kRepeatLabel.y, 0, 0, 0);

  fileName_ = Label(panel, "", kFileName.x, kFileName.y, kFileName.width, kFileName.height, 0);
  gtk_label_set_line_wrap(GTK_LABEL(fileName_), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(fileName_), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_max_width_chars(GTK_LABEL(fileName_), 1);
  gtk_style_context_add_class(gtk_widget_get_style_context(fileName_), "file-name");

  // VS_Num: 0 at the bottom end, 8 at the top end, so its upper arrow raises the value.
  lights_ = gtk_adjustment_new(5, 0, 8, 1, 1, 0);
  GtkWidget* lights = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, lights_);
  gtk_range_set_inverted(GTK_RANGE(lights), TRUE);
  g_signal_connect(lights_, "value-changed", G_CALLBACK(OnLightsChanged), this);
  PutSized(panel, lights, kLights);
  lightsNumber_ = Label(panel, "9", kLightsNumber.x, kLightsNumber.y, 0, 0, 0);

  tap_ = gtk_drawing_area_new();
  g_signal_connect(tap_, "draw", G_CALLBACK(OnTapDraw), this);
  PutSized(panel, tap_, kTap);

  const std::array<Place, 3> buttonPlaces{kFileButton, kSetButton, kCancelButton};
  for (size_t i = 0; i < faces_.size(); ++i) {
    faces_[i] = std::make_unique<GtkButtonFace>(skins_, buttonPlaces[i].width, buttonPlaces[i].height);
    PutSized(i == 0 ? panel : form, faces_[i]->widget(), buttonPlaces[i]);
  }

  Label(form, credit.c_str(), kCredit.x, kCredit.y, 0, 0, 0);
  // A long address is shortened in its middle on screen, so that it never reaches the buttons.
  GtkWidget* linkLabel = gtk_label_new(link.c_str());
  gtk_label_set_ellipsize(GTK_LABEL(linkLabel), PANGO_ELLIPSIZE_MIDDLE);
  PangoAttrList* underline = pango_attr_list_new();
  pango_attr_list_insert(underline, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  gtk_label_set_attributes(GTK_LABEL(linkLabel), underline);
  pango_attr_list_unref(underline);
  GtkWidget* linkBox = Transparent(linkLabel);
  gtk_widget_add_events(linkBox, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  g_signal_connect(linkBox, "button-release-event", G_CALLBACK(OnLinkUp), this);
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
  PutSized(form, linkBox, kLink);
  PangoLayout* text = gtk_widget_create_pango_layout(linkLabel, link.c_str());
  int textWidth = 0;
  pango_layout_get_pixel_size(text, &textWidth, nullptr);
  g_object_unref(text);
  gtk_widget_set_size_request(linkLabel, std::min(textWidth, kSetButton.x - kLink.x - 8), -1);

  gtk_widget_show_all(form);
  gtk_widget_realize(window_);
}

void GtkSettingsForm::Attach(Veloria_P& dialog) {
  dialog_ = &dialog;
  for (DialogButton id : {DialogButton::File, DialogButton::Set, DialogButton::Cancel})
    faces_[static_cast<size_t>(id)]->Attach(dialog.Button(id));
}

void GtkSettingsForm::ShowModal() {
  open_ = true;
  gtk_widget_show(window_);
  gtk_main();
}

void GtkSettingsForm::Close() {
  if (!open_) return;
  open_ = false;
  gtk_widget_hide(window_);
  gtk_main_quit();
}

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
  if (!form || gtk_widget_get_allocated_height(form) <= 1) return std::nullopt;
  return Size2D{gtk_widget_get_allocated_width(form), gtk_widget_get_allocated_height(form)};
}

void GtkSettingsForm::DrawLine(std::int32_t y, std::int32_t width, Rgb colour) {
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

void GtkSettingsForm::SetRepeatEnabled(bool enabled) { gtk_widget_set_sensitive(repeat_, enabled); }

void GtkSettingsForm::SetRepeatText(const std::string& text) {
  gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(repeat_))), text.c_str());
}

std::string GtkSettingsForm::RepeatText() { return gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(repeat_)))); }

void GtkSettingsForm::AddRepeatEntry(const std::string& text) {
  gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(repeat_), text.c_str());
}

void GtkSettingsForm::SetMark(int index, Mark picture) {
  if (index < 0 || index >= 3) return;
  marks_[static_cast<size_t>(index)] = picture;
  gtk_widget_queue_draw(markAreas_[static_cast<size_t>(index)]);
}

void GtkSettingsForm::SetFileCaption(const std::string& path) { gtk_label_set_text(GTK_LABEL(fileName_), path.c_str()); }

void GtkSettingsForm::SetLightsValue(std::int16_t value) {
  if (value < gtk_adjustment_get_lower(lights_) || value > gtk_adjustment_get_upper(lights_)) return;
  gtk_adjustment_set_value(lights_, value);
}

std::int16_t GtkSettingsForm::LightsValue() {
  return static_cast<std::int16_t>(std::lround(gtk_adjustment_get_value(lights_)));
}

void GtkSettingsForm::SetLightsCaption(const std::string& text) { gtk_label_set_text(GTK_LABEL(lightsNumber_), text.c_str()); }

void GtkSettingsForm::ShowTapFrame(int index) {
  if (index < 0 || index >= kTapFrames) return;
  tapFrame_ = index;
  gtk_widget_queue_draw(tap_);
}

gboolean GtkSettingsForm::OnFormDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  cairo_set_source_surface(cr, static_cast<GtkSettingsForm*>(self)->formImage_.get(), 0, 0);
  cairo_paint(cr);
  return FALSE;
}

gboolean GtkSettingsForm::OnPanelDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  SetRgb(cr, static_cast<GtkSettingsForm*>(self)->panelColour_);
  cairo_paint(cr);
  // Shape3(3) and Shape3(0): white outlines around the two headings.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 1);
  for (const Place& frame : {kBgmFrame, kLightsFrame}) {
    cairo_rectangle(cr, frame.x + 0.5, frame.y + 0.5, frame.width - 1, frame.height - 1);
    cairo_stroke(cr);
  }
  return FALSE;
}

gboolean GtkSettingsForm::OnTapDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  cairo_set_source_surface(cr, form->tapFrames_[static_cast<size_t>(form->tapFrame_)].get(), 0, 0);
  cairo_paint(cr);
  return TRUE;
}

gboolean GtkSettingsForm::OnMarkDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  const Mark mark = form->marks_[static_cast<size_t>(IndexOf(widget))];
  cairo_set_source_surface(cr, form->markPictures_[static_cast<size_t>(mark)].get(), 0, 0);
  cairo_rectangle(cr, 0, 0, 12, 12);
  cairo_fill(cr);
  return TRUE;
}

gboolean GtkSettingsForm::OnChoiceDown(GtkWidget* widget, GdkEventButton* event, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  if (!form->dialog_ || event->type != GDK_BUTTON_PRESS) return TRUE;
  const int index = IndexOf(widget);
  const int button = ToolkitButton(event->button), shift = ToolkitShift(event->state);
  const auto x = static_cast<float>(event->x), y = static_cast<float>(event->y);
  if (index >= 10)
    form->dialog_->lbl_BGM_MouseDown(index - 10, button, shift, x, y);
  else
    form->dialog_->Img_BGM_MouseDown(index, button, shift, x, y);
  return TRUE;
}

gboolean GtkSettingsForm::OnLinkUp(GtkWidget* widget, GdkEventButton* event, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  const bool inside = event->x >= 0 && event->y >= 0 && event->x < gtk_widget_get_allocated_width(widget) &&
                      event->y < gtk_widget_get_allocated_height(widget);
  if (form->dialog_ && event->button == 1 && inside) form->dialog_->lbl_URL_Click();
  return TRUE;
}

void GtkSettingsForm::OnLightsChanged(GtkAdjustment*, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  if (form->dialog_) form->dialog_->VS_Num_Change();
}

void GtkSettingsForm::OnFormAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
  auto* form = static_cast<GtkSettingsForm*>(self);
  if (!form->dialog_ || allocation->height == form->resizedHeight_) return;
  form->resizedHeight_ = allocation->height;
  form->dialog_->Form_Resize();
}

void GtkSettingsForm::CloseBox() {
  if (dialog_)
    dialog_->Unload();
  else
    Close();
}

gboolean GtkSettingsForm::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkSettingsForm*>(self)->CloseBox();
  return TRUE;
}

}  // namespace veloria
