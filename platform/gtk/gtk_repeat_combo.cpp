/*
 * Builds a combo box from a text field and an arrow button, with the list in a popup window of its
 * own. The field's text is the only record of the choice: Open looks it up among the entries to
 * mark a row, and Choose writes the chosen row back before closing. The user may also type text
 * that is no entry. Open takes the input grabs and Close releases them, with open_ keeping the two
 * paired.
 */
#include "platform/gtk/gtk_repeat_combo.h"

namespace veloria {
namespace {

// Pixels taken from the combo's width for the arrow; the field asks for the rest.
constexpr int kArrowWidth = 13;

// The small black triangle of the arrow button, drawn like the system's combo arrow.
gboolean OnArrowDraw(GtkWidget* widget, cairo_t* cr, gpointer) {
  const double w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
  // In an area of 13 by 20 the middle is 6.5 and the top 8.5, so the base runs from x 3 to 10 and
  // the tip lies at y 12.
  const double mid = w / 2, top = h / 2 - 1.5;
  const double grey = gtk_widget_is_sensitive(widget) ? 0.0 : 0.63;
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_move_to(cr, mid - 3.5, top);
  cairo_line_to(cr, mid + 3.5, top);
  cairo_line_to(cr, mid, top + 3.5);
  cairo_close_path(cr);
  cairo_fill(cr);
  return TRUE;
}

}  // namespace

GtkRepeatCombo::GtkRepeatCombo(int width, int height, int visibleRows) : visibleRows_(visibleRows) {
  box_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  // Our own reference, given back in the destructor, whether or not a container still holds the
  // box.
  g_object_ref_sink(box_);
  gtk_style_context_add_class(gtk_widget_get_style_context(box_), "repeat");
  gtk_widget_set_size_request(box_, width, height);

  entry_ = gtk_entry_new();
  // An entry normally asks for room for many characters; these two limits let the size request
  // below decide the width.
  gtk_entry_set_width_chars(GTK_ENTRY(entry_), 0);
  gtk_entry_set_max_width_chars(GTK_ENTRY(entry_), 2);
  gtk_entry_set_has_frame(GTK_ENTRY(entry_), FALSE);
  gtk_widget_set_size_request(entry_, width - kArrowWidth, height);
  gtk_box_pack_start(GTK_BOX(box_), entry_, TRUE, TRUE, 0);

  arrow_ = gtk_button_new();
  // A click on the arrow leaves the keyboard focus where it is.
  gtk_widget_set_can_focus(arrow_, FALSE);
  GtkWidget* triangle = gtk_drawing_area_new();
  g_signal_connect(triangle, "draw", G_CALLBACK(OnArrowDraw), nullptr);
  gtk_container_add(GTK_CONTAINER(arrow_), triangle);
  gtk_widget_set_size_request(arrow_, kArrowWidth, height);
  gtk_box_pack_start(GTK_BOX(box_), arrow_, FALSE, FALSE, 0);
  g_signal_connect(arrow_, "clicked", G_CALLBACK(OnArrowClicked), this);

  entries_ = gtk_list_store_new(1, G_TYPE_STRING);
  view_ = gtk_tree_view_new_with_model(GTK_TREE_MODEL(entries_));
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view_), FALSE);
  // Together with hover selection this makes the list act like a menu: the row under the pointer
  // is marked, and one click chooses it.
  gtk_tree_view_set_activate_on_single_click(GTK_TREE_VIEW(view_), TRUE);
  gtk_tree_view_set_hover_selection(GTK_TREE_VIEW(view_), TRUE);
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  g_object_set(text, "ypad", 0, "xpad", 2, nullptr);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view_), -1, "", text, "text", 0, nullptr);
  g_signal_connect(view_, "row-activated", G_CALLBACK(OnRowActivated), this);

  scroller_ = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller_), GTK_POLICY_NEVER, GTK_POLICY_ALWAYS);
  // An overlay scrollbar would lie on top of the rows; this one has its own space beside them.
  gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scroller_), FALSE);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller_), GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(scroller_), view_);

  popup_ = gtk_window_new(GTK_WINDOW_POPUP);
  // GTK itself holds the first reference to a toplevel window. Ours keeps the pointer valid past
  // gtk_widget_destroy in the destructor.
  g_object_ref_sink(popup_);
  gtk_window_set_type_hint(GTK_WINDOW(popup_), GDK_WINDOW_TYPE_HINT_COMBO);
  gtk_style_context_add_class(gtk_widget_get_style_context(popup_), "veloria-settings");
  gtk_style_context_add_class(gtk_widget_get_style_context(popup_), "repeat-list");
  gtk_container_add(GTK_CONTAINER(popup_), scroller_);
  gtk_widget_add_events(popup_, GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK);
  g_signal_connect(popup_, "button-press-event", G_CALLBACK(OnPopupPress), this);
  g_signal_connect(popup_, "key-press-event", G_CALLBACK(OnPopupKey), this);
}

GtkRepeatCombo::~GtkRepeatCombo() {
  // The grabs must be released while the popup still exists. The handlers go next, so that tearing
  // down the widgets cannot call back into this object.
  Close();
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(popup_, this);
  gtk_widget_destroy(popup_);
  g_object_unref(popup_);
  g_object_unref(entries_);
  g_object_unref(box_);
}

void GtkRepeatCombo::SetEnabled(bool enabled) {
  // Closed first, or a disabled combo would keep its list open and hold on to the input.
  if (!enabled) Close();
  gtk_widget_set_sensitive(box_, enabled);
}

void GtkRepeatCombo::SetText(const std::string& text) { gtk_entry_set_text(GTK_ENTRY(entry_), text.c_str()); }

std::string GtkRepeatCombo::Text() const { return gtk_entry_get_text(GTK_ENTRY(entry_)); }

void GtkRepeatCombo::AddEntry(const std::string& text) {
  GtkTreeIter row;
  gtk_list_store_append(entries_, &row);
  gtk_list_store_set(entries_, &row, 0, text.c_str(), -1);
}

void GtkRepeatCombo::Open() {
  GtkWidget* toplevel = gtk_widget_get_toplevel(box_);
  GdkWindow* dialog = gtk_widget_get_window(toplevel);
  // Does nothing when the list is already open, or before the surrounding window is realized, as
  // there is then no position to open at.
  if (open_ || !dialog) return;
  gtk_window_set_transient_for(GTK_WINDOW(popup_), GTK_WINDOW(toplevel));
  gtk_widget_show_all(scroller_);
  // Realized but not yet shown, so that the list can be measured and placed before it appears.
  gtk_widget_realize(popup_);

  // As many rows as the list shows at once, each as high as the font makes it.
  GdkRectangle row{};
  GtkTreePath* first = gtk_tree_path_new_first();
  gtk_tree_view_get_background_area(GTK_TREE_VIEW(view_), first, nullptr, &row);
  gtk_tree_path_free(first);
  // Without a measured row the list's natural height is shared out: 140 pixels for 7 entries give
  // 20 each. An empty list takes 16, which also avoids dividing by zero.
  if (row.height <= 0) {
    gint minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(view_, &minimum, &natural);
    const int count = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(entries_), nullptr);
    row.height = count > 0 ? natural / count : 16;
  }
  // Equal minimum and maximum fix the height whatever the number of entries: 5 visible rows of 20
  // pixels give 100.
  gtk_scrolled_window_set_min_content_height(GTK_SCROLLED_WINDOW(scroller_), visibleRows_ * row.height);
  gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scroller_), visibleRows_ * row.height);

  int x = 0, y = 0, originX = 0, originY = 0;
  // The box's place within the window plus the window's origin gives screen coordinates. With the
  // origin at 100, the box at 40 and a height of 20, the list's top is at 160, just under the
  // field.
  gtk_widget_translate_coordinates(box_, toplevel, 0, 0, &x, &y);
  gdk_window_get_origin(dialog, &originX, &originY);
  gtk_window_move(GTK_WINDOW(popup_), originX + x, originY + y + gtk_widget_get_allocated_height(box_));
  gtk_widget_set_size_request(popup_, gtk_widget_get_allocated_width(box_), -1);

  // The text of the field chosen in the list, scrolled into view.
  GtkTreeIter iter;
  for (gboolean more = gtk_tree_model_get_iter_first(GTK_TREE_MODEL(entries_), &iter); more;
       more = gtk_tree_model_iter_next(GTK_TREE_MODEL(entries_), &iter)) {
    gchar* entry = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(entries_), &iter, 0, &entry, -1);
    // The match is exact and the first one wins. If the typed text is no entry, no cursor is set
    // here.
    const bool same = entry && Text() == entry;
    g_free(entry);
    if (!same) continue;
    GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(entries_), &iter);
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(view_), path, nullptr, FALSE);
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(view_), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
    break;
  }

  // Shown before the grabs, because a seat grab fails on a window that is not viewable.
  gtk_widget_show(popup_);
  open_ = true;
  // This grab steers the program's own events to the popup; the seat grab below also brings in
  // presses outside the program's windows, which OnPopupPress needs to close the list.
  gtk_grab_add(popup_);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(popup_));
  if (seat)
    gdk_seat_grab(seat, gtk_widget_get_window(popup_), GDK_SEAT_CAPABILITY_ALL, TRUE, nullptr, nullptr, nullptr,
                  nullptr);
  // Lets the arrow keys move through the rows at once.
  gtk_widget_grab_focus(view_);
}

void GtkRepeatCombo::Close() {
  // Makes a call on a closed list harmless, as the destructor and SetEnabled rely on.
  if (!open_) return;
  open_ = false;
  if (GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(popup_))) gdk_seat_ungrab(seat);
  gtk_grab_remove(popup_);
  gtk_widget_hide(popup_);
}

void GtkRepeatCombo::Choose(GtkTreePath* path) {
  GtkTreeIter iter;
  // A path that names no row leaves the text as it was, but the list still closes.
  if (path && gtk_tree_model_get_iter(GTK_TREE_MODEL(entries_), &iter, path)) {
    gchar* entry = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(entries_), &iter, 0, &entry, -1);
    SetText(entry ? entry : "");
    g_free(entry);
  }
  Close();
}

void GtkRepeatCombo::OnArrowClicked(GtkButton*, gpointer self) {
  auto* combo = static_cast<GtkRepeatCombo*>(self);
  if (combo->open_)
    combo->Close();
  else
    combo->Open();
}

void GtkRepeatCombo::OnRowActivated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*, gpointer self) {
  static_cast<GtkRepeatCombo*>(self)->Choose(path);
}

// A press anywhere outside the open list closes it, as the system's combo does.
gboolean GtkRepeatCombo::OnPopupPress(GtkWidget* popup, GdkEventButton* event, gpointer self) {
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(popup), &x, &y);
  // Compared in screen coordinates, since event->x counts from whichever window received the
  // press. The right and bottom edges are outside: at x 100 and 80 wide, 179 is in and 180 is out.
  const bool inside = event->x_root >= x && event->y_root >= y && event->x_root < x + gtk_widget_get_allocated_width(popup) &&
                      event->y_root < y + gtk_widget_get_allocated_height(popup);
  // FALSE lets a press inside go on to its normal handling.
  if (inside) return FALSE;
  static_cast<GtkRepeatCombo*>(self)->Close();
  return TRUE;
}

gboolean GtkRepeatCombo::OnPopupKey(GtkWidget*, GdkEventKey* event, gpointer self) {
  // Other keys pass on, so the list can still be worked from the keyboard. Escape closes it with
  // the text unchanged.
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  static_cast<GtkRepeatCombo*>(self)->Close();
  return TRUE;
}

}  // namespace veloria
