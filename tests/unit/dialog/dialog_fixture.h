// The settings dialog on a fake form, fake shell, fake screen and fake timers.
#pragma once

#include "dialog/veloria_p.h"
#include "settings/settings.h"
#include "tests/fakes/fake_event_loop.h"
#include "tests/fakes/fake_files.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_screen.h"
#include "tests/fakes/fake_settings_form.h"
#include "tests/fakes/fake_shell.h"

namespace veloria::testing {

struct Dialog {
  Settings settings;
  FakeSettingsForm form;
  FakeScreen screen;
  FakeShell shell;
  FakeEventLoop loop;
  FakeProfile profile;
  FakeFiles files;
  std::optional<Veloria_P> dialog;

  // The settings of a first start: no file at all.
  Dialog() {
    settings.LightCount = 2;
    settings.BgmFolder = files.programFolder;
    screen.windowRects[FakeSettingsForm::kHandle] = ScreenRect{357, 140, 922, 440};
  }

  Veloria_P& Load() {
    dialog.emplace(settings, DialogServices{form, screen, shell, loop, profile, files});
    dialog->Form_Load();
    return *dialog;
  }

  // A click on the button as the toolkit reports it on the button's face.
  void Press(DialogButton button) {
    ButtonEvents& b = *form.face(button).events;
    b.MouseMove(0, 0, 5, 5);
    b.MouseDown(1, 0, 5, 5);
    b.GotFocus();
    b.MouseUp(1, 0, 5, 5);
  }

  std::string Ini() { return IniPath(files); }
  const FakeProfile::Keys& Stored() { return profile.files[Ini()][ini::kSection]; }
};

}  // namespace veloria::testing
