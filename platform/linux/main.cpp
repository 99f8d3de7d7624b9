// veloria: the screensaver command line of Windows on Linux ("/s", "/c", "/p <X window id>").
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/startup.h"
#include "platform/linux/linux_modes.h"
#include "platform/posix/files_posix.h"
#include "platform/posix/profile_file.h"
#include "platform/x11/user_x11.h"
#include "settings/settings.h"

namespace {

// The argument text behind the program's path, as Windows hands it over: "/p 1234".
std::string CommandLineText(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace veloria;
  XConnection x;
  // An X error (a window that vanished under us) fails that one request; it never ends the program.
  if (x.display()) XSetErrorHandler(IgnoreXError);
  X11User user(x);
  ProfileFile profile;
  PosixFiles files;
  LinuxModes modes(x, user, files);
  Settings settings;
  StartupServices services{user, profile, files, modes};

  if (Main(CommandLineText(argc, argv), settings, services) == AfterMain::RunEventLoop) modes.RunEventLoop();
  // Ending at once: no window's closing handlers run.
  std::fflush(nullptr);
  std::_Exit(0);
}
