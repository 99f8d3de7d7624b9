/*
 * Runs GTK's open-file chooser for a request and hands addresses to the desktop's default handler.
 * The request's semicolon-separated patterns become one chooser filter, each passed through
 * AnyCasePattern first. chooser_ is set only while gtk_dialog_run spins its nested main loop, so a
 * handler running in that loop can end the dialog through CancelOpenFileName. Both the chooser and
 * Execute get their parent window from OwnerWindow.
 */
#include "platform/gtk/gtk_shell.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>

namespace veloria {
namespace {

// ShellExecute's results above 32 mean success.
constexpr std::intptr_t kShellOpened = 33;

// GTK's own message catalogue.
constexpr char kGtkDomain[] = "gtk30";

// The chooser as large as GTK makes it, but never larger than the monitor's work area, centred on
// it when it had to shrink.
void FitOnScreen(GtkWidget* chooser, gpointer) {
  GdkDisplay* display = gtk_widget_get_display(chooser);
  GdkWindow* window = gtk_widget_get_window(chooser);
  GdkMonitor* monitor = window ? gdk_display_get_monitor_at_window(display, window) : nullptr;
  // Without a GdkWindow, or a monitor for it, the primary monitor stands in; GDK may report none,
  // and then the size stays as GTK chose it.
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) return;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(chooser), &width, &height);
  if (width <= area.width && height <= area.height) return;
  // With a work area of 1024x768, a chooser of 1200x700 becomes 984x700 and is placed 20 pixels
  // from the area's left edge and 34 from its top.
  constexpr int kMargin = 40;
  width = std::min(width, area.width - kMargin);
  height = std::min(height, area.height - kMargin);
  gtk_window_resize(GTK_WINDOW(chooser), width, height);
  gtk_window_move(GTK_WINDOW(chooser), area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
}

// The handle is a GdkWindow pointer in disguise, and GDK keeps the widget behind it as user data.
// Zero, or a widget that is not a toplevel window, gives null, meaning no parent.
GtkWindow* OwnerWindow(WindowId owner) {
  if (owner == 0) return nullptr;
  gpointer widget = nullptr;
  gdk_window_get_user_data(reinterpret_cast<GdkWindow*>(owner), &widget);
  return widget && GTK_IS_WINDOW(widget) ? GTK_WINDOW(widget) : nullptr;
}

}  // namespace

std::string AnyCasePattern(const std::string& pattern) {
  std::string result;
  for (const char c : pattern) {
    // std::isalpha is undefined for negative values, which bytes above 0x7F are where char is
    // signed.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      result += '[';
      result += static_cast<char>(std::tolower(u));
      result += static_cast<char>(std::toupper(u));
      result += ']';
    } else {
      result += c;
    }
  }
  return result;
}

std::string AddressUri(const std::string& file) {
  // Relative names leave here unchanged just as URIs do, and so does a path that GLib cannot
  // convert.
  if (!g_path_is_absolute(file.c_str())) return file;
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  if (!uri) return file;
  std::string result(uri);
  g_free(uri);
  return result;
}

OpenFileResult GtkShell::OpenFileName(const OpenFileRequest& request) {
  // The buttons in GTK's own words, translated by GTK's own catalogue.
  GtkWidget* chooser = gtk_file_chooser_dialog_new(request.title.c_str(), OwnerWindow(request.owner),
                                                   GTK_FILE_CHOOSER_ACTION_OPEN, g_dgettext(kGtkDomain, "_Cancel"),
                                                   GTK_RESPONSE_CANCEL, g_dgettext(kGtkDomain, "_Open"),
                                                   GTK_RESPONSE_ACCEPT, nullptr);
  g_signal_connect_after(chooser, "map", G_CALLBACK(FitOnScreen), nullptr);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, request.filterName.c_str());
  for (size_t start = 0; start <= request.filterPattern.size();) {
    // The last piece has no semicolon, so find's npos is clamped to the size. "*.mp3;*.wav" gives
    // 0 to 5, then 6 to 11, and start = 12 ends the loop; empty pieces add no pattern.
    const size_t end = std::min(request.filterPattern.find(';', start), request.filterPattern.size());
    if (end > start) gtk_file_filter_add_pattern(filter, AnyCasePattern(request.filterPattern.substr(start, end - start)).c_str());
    start = end + 1;
  }
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
  if (!request.initialFolder.empty())
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), request.initialFolder.c_str());

  OpenFileResult result;
  chooser_ = chooser;
  const gint response = gtk_dialog_run(GTK_DIALOG(chooser));
  chooser_ = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
      // The path and its terminator must fit the caller's buffer, or nothing is chosen.
      const std::string chosen(path);
      g_free(path);
      if (chosen.size() < request.capacity) result = {1, chosen};
    }
  }
  gtk_widget_destroy(chooser);
  return result;
}

void GtkShell::CancelOpenFileName() {
  // This only makes gtk_dialog_run return; OpenFileName still owns the widget and destroys it.
  if (chooser_) gtk_dialog_response(GTK_DIALOG(chooser_), GTK_RESPONSE_CANCEL);
}

std::intptr_t GtkShell::Execute(WindowId owner, const std::string&, const std::string& file, const std::string&,
                                const std::string&, int) {
  // GLib fills in the error on failure and leaves it to the caller to free; the result then is 0,
  // within ShellExecute's failure range.
  GError* error = nullptr;
  const gboolean shown = gtk_show_uri_on_window(OwnerWindow(owner), AddressUri(file).c_str(), GDK_CURRENT_TIME, &error);
  if (error) g_error_free(error);
  return shown ? kShellOpened : 0;
}

}  // namespace veloria
