// Settings mode on Windows: the dialog shown modally on the program's event loop.
#pragma once

namespace veloria {

class Files;
class Profile;
class Win32EventLoop;
struct Settings;

// Shows the settings dialog and returns when it has closed.
void ShowSettingsDialogWin32(Settings& settings, Profile& profile, Files& files, Win32EventLoop& loop);

}  // namespace veloria
