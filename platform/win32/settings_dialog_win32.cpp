#include "platform/win32/settings_dialog_win32.h"

#include <windows.h>

#include "dialog/veloria_p.h"
#include "platform/win32/screen_win32.h"
#include "platform/win32/settings_form_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/win32_event_loop.h"

namespace veloria {
namespace {

// How long the modal loop sleeps at most between passes when nothing arrives: the dialog's
// timers (100 and 150 ms) tick within this of their time.
constexpr DWORD kIdleWaitMs = 10;

}  // namespace

void ShowSettingsDialogWin32(Settings& settings, Profile& profile, Files& files, Win32EventLoop& loop) {
  Win32Screen screen;
  Win32Shell shell;
  Win32SettingsForm form(Veloria_P::CreditText(), Veloria_P::LinkCaption());
  if (!form.Handle()) return;
  Veloria_P dialog(settings, DialogServices{form, screen, shell, loop, profile, files});
  form.Attach(dialog);
  dialog.Form_Load();
  form.Show();
  loop.SetDialogWindow(ToHwnd(form.Handle()));
  // The tap animation and the buttons' hover timers keep ticking behind the file chooser.
  const Win32EventLoop::TicksInOtherLoops ticks(loop);
  while (form.IsOpen() && !loop.QuitReceived()) {
    loop.DoEvents();
    if (form.IsOpen()) MsgWaitForMultipleObjectsEx(0, nullptr, kIdleWaitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  loop.SetDialogWindow(nullptr);
}

}  // namespace veloria
