// Settings mode on GTK: the dialog shown modally with the GTK backends.
#pragma once

#include <functional>

namespace veloria {

class Files;
class Profile;
struct Settings;

// The system asking the program to end (SIGTERM, SIGINT): a descriptor that becomes readable when
// a request may have come, and the check that takes it.
struct EndRequests {
  int wakeDescriptor = -1;
  std::function<bool()> take;
};

// Shows the settings dialog and returns when it has closed; false at once when GTK cannot open
// its display. A request to end closes the dialog as its close box does.
bool ShowSettingsDialogGtk(Settings& settings, Profile& profile, Files& files, const EndRequests& endRequests);

}  // namespace veloria
