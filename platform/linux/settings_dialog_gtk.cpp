#include "platform/linux/settings_dialog_gtk.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include "dialog/veloria_p.h"
#include "platform/gtk/gtk_event_loop.h"
#include "platform/gtk/gtk_screen.h"
#include "platform/gtk/gtk_settings_form.h"
#include "platform/gtk/gtk_shell.h"

namespace veloria {
namespace {

struct EndWatch {
  const EndRequests& requests;
  GtkShell& shell;
  GtkSettingsForm& form;
};

// Runs from the main loop, never in the signal handler.
gboolean OnEndRequestWake(gint, GIOCondition, gpointer data) {
  auto* watch = static_cast<EndWatch*>(data);
  if (!watch->requests.take || !watch->requests.take()) return G_SOURCE_CONTINUE;
  // The file chooser, if it is open, goes with the dialog: cancelled, so nothing is chosen.
  watch->form.CloseBox();
  watch->shell.CancelOpenFileName();
  return G_SOURCE_CONTINUE;
}

}  // namespace

bool ShowSettingsDialogGtk(Settings& settings, Profile& profile, Files& files, const EndRequests& endRequests) {
  if (!gtk_init_check(nullptr, nullptr)) return false;
  GtkEventLoop loop;
  GtkScreen screen;
  GtkShell shell;
  GtkSettingsForm form(Veloria_P::FormDesign());
  Veloria_P dialog(settings, DialogServices{form, screen, shell, loop, profile, files});
  dialog.Form_Load();
  EndWatch watch{endRequests, shell, form};
  const guint source =
      endRequests.wakeDescriptor >= 0 ? g_unix_fd_add(endRequests.wakeDescriptor, G_IO_IN, OnEndRequestWake, &watch) : 0;
  form.ShowModal();
  if (source) g_source_remove(source);
  return true;
}

}  // namespace veloria
