// Veloria.scr: started by Windows as "/s", "/c[:hwnd]" or "/p <hwnd>".
#include <windows.h>

#include "app/startup.h"
#include "platform/win32/command_line_win32.h"
#include "platform/win32/files_win32.h"
#include "platform/win32/profile_win32.h"
#include "platform/win32/user_win32.h"
#include "platform/win32/win32_modes.h"
#include "platform/text_encoding.h"
#include "settings/settings.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace veloria;
  Win32User user;
  Win32Profile profile;
  Win32Files files;
  Win32Modes modes(user);
  Settings settings;
  StartupServices services{user, profile, files, modes};

  const std::string commandLine = FromAnsi(ArgumentText(GetCommandLineA()));
  if (Main(commandLine, settings, services) == AfterMain::RunEventLoop) modes.RunEventLoop();
  // Ending at once: no window's closing handlers run.
  ExitProcess(0);
}
