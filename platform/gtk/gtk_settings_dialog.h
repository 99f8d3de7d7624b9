// Settings mode on GTK: the dialog shown modally with the GTK backends.
#pragma once

namespace veloria {

class Files;
class Profile;
struct Settings;

// Shows the settings dialog and returns when it has closed; without a display it returns at once.
void ShowSettingsDialogGtk(Settings& settings, Profile& profile, Files& files);

}  // namespace veloria
