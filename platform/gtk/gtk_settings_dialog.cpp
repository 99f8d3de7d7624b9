/*
 * Builds the GTK backends on the stack, connects the form and the dialog to each other, loads the
 * dialog and blocks in the form's modal loop until that ends.
 */
#include "platform/gtk/gtk_settings_dialog.h"

#include <gtk/gtk.h>

#include "dialog/veloria_p.h"
#include "platform/gtk/gtk_event_loop.h"
#include "platform/gtk/gtk_screen.h"
#include "platform/gtk/gtk_settings_form.h"
#include "platform/gtk/gtk_shell.h"

namespace veloria {

void ShowSettingsDialogGtk(Settings& settings, Profile& profile, Files& files) {
  if (!gtk_init_check(nullptr, nullptr)) return;
  GtkEventLoop loop;
  GtkScreen screen;
  GtkShell shell;
  GtkSettingsForm form(Veloria_P::CreditText(), Veloria_P::LinkAddress(files));
  // Declared after the services it refers to, so it is destroyed before them.
  Veloria_P dialog(settings, DialogServices{form, screen, shell, loop, profile, files});
  form.Attach(dialog);
  dialog.Form_Load();
  form.ShowModal();
}

}  // namespace veloria
