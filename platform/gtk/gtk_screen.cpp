#include "platform/gtk/gtk_screen.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>

namespace veloria {
namespace {

// Only an X server lets a client put windows where it likes: elsewhere (Wayland) the screen
// outside our own windows is the compositor's, and global pointer positions are not told.
bool PlacesFreeWindows(GdkDisplay* display) { return display && GDK_IS_X11_DISPLAY(display); }

// Null without a display, a seat or a pointer device; the caller has to check.
GdkDevice* Pointer() {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

// The window's origin on the screen from the positions GDK keeps (a toplevel's from its last
// configure event), so that finding the window under a point asks the X server nothing.
void KnownOrigin(GdkWindow* window, int& x, int& y) {
  // Adds up the offsets from the window to its toplevel: a child at 5,7 in a toplevel at 100,50
  // gives 105,57. The loop stops at the root window, whose own position does not count.
  x = y = 0;
  for (GdkWindow* w = window; w && gdk_window_get_window_type(w) != GDK_WINDOW_ROOT; w = gdk_window_get_parent(w)) {
    int dx = 0, dy = 0;
    gdk_window_get_position(w, &dx, &dy);
    x += dx;
    y += dy;
  }
}

// Hidden windows and input-only windows never match, since nothing of them is seen. The right and
// bottom edges are exclusive: a window at x 10 that is 100 wide holds 10 to 109.
bool Contains(GdkWindow* window, ScreenPoint point) {
  if (!gdk_window_is_viewable(window) || gdk_window_is_input_only(window)) return false;
  int x = 0, y = 0;
  KnownOrigin(window, x, y);
  return point.x >= x && point.y >= y && point.x < x + gdk_window_get_width(window) &&
         point.y < y + gdk_window_get_height(window);
}

// The innermost window under the point, children stacked topmost first.
GdkWindow* Deepest(GdkWindow* window, ScreenPoint point) {
  for (GList* child = gdk_window_peek_children(window); child; child = child->next) {
    auto* w = static_cast<GdkWindow*>(child->data);
    if (Contains(w, point)) return Deepest(w, point);
  }
  return window;
}

constexpr int kZoomSteps = 10;
constexpr gulong kZoomStepMicroseconds = 12000;
constexpr int kZoomBorder = 2;

// One step of the zoom: a hollow rectangle, its inside cut out of the popup's shape.
void PlaceOutline(GtkWidget* popup, int left, int top, int width, int height) {
  // Neither GTK nor GDK takes a size below 1, and a zoom from or to an empty rectangle would give
  // one.
  width = std::max(width, 1);
  height = std::max(height, 1);
  gtk_window_move(GTK_WINDOW(popup), left, top);
  gtk_window_resize(GTK_WINDOW(popup), width, height);
  GdkWindow* window = gtk_widget_get_window(popup);
  if (!window) return;
  // GTK may apply its own move and resize later, so the GdkWindow is also moved directly and each
  // step shows at the right place.
  gdk_window_move_resize(window, left, top, width, height);
  const cairo_rectangle_int_t outer{0, 0, width, height};
  cairo_region_t* shape = cairo_region_create_rectangle(&outer);
  // For 100 x 40 the hole is 96 x 36 at 2,2. At 4 pixels or less in either direction no hole is
  // left, and the outline stays a solid block.
  if (width > 2 * kZoomBorder && height > 2 * kZoomBorder) {
    const cairo_rectangle_int_t inner{kZoomBorder, kZoomBorder, width - 2 * kZoomBorder, height - 2 * kZoomBorder};
    cairo_region_subtract_rectangle(shape, &inner);
  }
  gdk_window_shape_combine_region(window, shape, 0, 0);
  cairo_region_destroy(shape);
}

}  // namespace

std::optional<ScreenPoint> GtkScreen::CursorPos() {
  GdkDevice* pointer = Pointer();
  if (!pointer) return std::nullopt;
  int x = 0, y = 0;
  if (!PlacesFreeWindows(gdk_display_get_default())) {
    // Only the window the pointer is in, and the place in it, are known; the pointer over another
    // program's window has no position for us (GDK keeps the last one inside ours).
    GdkWindow* under = gdk_device_get_window_at_position(pointer, &x, &y);
    if (!under) return std::nullopt;
    int originX = 0, originY = 0;
    KnownOrigin(under, originX, originY);
    return ScreenPoint{originX + x, originY + y};
  }
  gdk_device_get_position(pointer, nullptr, &x, &y);
  return ScreenPoint{x, y};
}

WindowId GtkScreen::WindowFromPoint(ScreenPoint point) {
  // The list is the caller's to free, but its widgets are not. A toplevel that is not realized has
  // no GdkWindow yet and is passed over.
  GList* toplevels = gtk_window_list_toplevels();
  GdkWindow* found = nullptr;
  for (GList* item = toplevels; item && !found; item = item->next) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(item->data));
    if (window && Contains(window, point)) found = Deepest(window, point);
  }
  g_list_free(toplevels);
  return reinterpret_cast<WindowId>(found);
}

std::optional<ScreenRect> GtkScreen::WindowRect(WindowId window) {
  if (window == 0) return std::nullopt;
  auto* gdkWindow = reinterpret_cast<GdkWindow*>(window);
  gpointer widget = nullptr;
  gdk_window_get_user_data(gdkWindow, &widget);
  // A window not shown yet has no place on the screen: the place and size it will be shown at.
  if (widget && GTK_IS_WINDOW(widget) && !gtk_widget_get_mapped(GTK_WIDGET(widget))) {
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
    gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
    return ScreenRect{x, y, x + width, y + height};
  }
  // The frame extents include the window manager's border and title bar, where it draws them.
  // Right and bottom are exclusive, as left plus width.
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdkWindow, &frame);
  return ScreenRect{frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
}

ScreenSize GtkScreen::Size() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return {};
  // A display may name no primary monitor, so the first one stands in. The size is that of this
  // one monitor, not of the whole desktop.
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return {};
  GdkRectangle geometry{};
  gdk_monitor_get_geometry(monitor, &geometry);
  return {geometry.width, geometry.height};
}

void GtkScreen::DrawAnimatedRects(WindowId, int, const ScreenRect& from, const ScreenRect& to) {
  // Where there is no place for an outline outside the dialog, none is drawn (as Wine's zoom
  // draws none): a popup without a parent would become a window of its own.
  if (!PlacesFreeWindows(gdk_display_get_default())) return;
  GtkWidget* popup = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_widget_set_app_paintable(popup, TRUE);
  g_signal_connect(popup, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) -> gboolean {
                     cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
                     cairo_paint(cr);
                     return TRUE;
                   }),
                   nullptr);
  gtk_widget_realize(popup);
  for (int step = 1; step <= kZoomSteps; ++step) {
    const auto at = [step](std::int32_t a, std::int32_t b) { return a + (b - a) * step / kZoomSteps; };
    const int left = at(from.left, to.left), top = at(from.top, to.top);
    PlaceOutline(popup, left, top, at(from.right, to.right) - left, at(from.bottom, to.bottom) - top);
    if (step == 1) gtk_widget_show(popup);
    gdk_display_flush(gdk_display_get_default());
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    g_usleep(kZoomStepMicroseconds);
  }
  gtk_widget_destroy(popup);
  gdk_display_flush(gdk_display_get_default());
}

void GtkScreen::SetPointer(ScreenPointer pointer) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return;
  // A null cursor takes the toplevel's own cursor away again, which brings back the default one.
  // Child windows that set a cursor of their own keep it.
  GdkCursor* cursor = pointer == ScreenPointer::Hourglass ? gdk_cursor_new_from_name(display, "wait") : nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next)
    if (GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(item->data))) gdk_window_set_cursor(window, cursor);
  g_list_free(toplevels);
  if (cursor) g_object_unref(cursor);
  // Sends the change at once, so that the hourglass shows even if the program now works without
  // returning to the main loop.
  gdk_display_flush(display);
}

}  // namespace veloria
