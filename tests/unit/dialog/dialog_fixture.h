// The settings dialog on the null platform's form, shell, screen, files and profile, with timers that
// tick when the test says.
#pragma once

#include "dialog/veloria_p.h"
#include "platform/null/null_files.h"
#include "platform/null/null_profile.h"
#include "platform/null/null_screen.h"
#include "platform/null/null_settings_form.h"
#include "platform/null/null_shell.h"
#include "settings/settings.h"
#include "tests/fakes/fake_event_loop.h"

namespace veloria::testing {

struct Dialog {
  Settings settings;
  NullSettingsForm form;
  NullScreen screen;
  NullShell shell;
  FakeEventLoop loop;
  NullProfile profile;
  NullFiles files;
  std::optional<Veloria_P> dialog;

  // The settings of a first start: no file at all.
  Dialog() {
    settings.LightCount = 2;
    settings.BgmFolder = files.programFolder;
    screen.windowRects[NullSettingsForm::kHandle] = ScreenRect{357, 140, 922, 440};
  }

  Veloria_P& Load() {
    dialog.emplace(settings, DialogServices{form, screen, shell, loop, profile, files});
    dialog->Form_Load();
    return *dialog;
  }

  void Press(DialogButton button) { form.face(button).Click(); }

  std::string Ini() { return IniPath(files); }
  const NullProfile::Keys& Stored() { return profile.files[Ini()][ini::kSection]; }
};

}  // namespace veloria::testing
