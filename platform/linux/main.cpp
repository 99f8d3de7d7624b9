// veloria: the screensaver command line of Windows on Linux ("/s", "/c", "/p <X window id>"), and
// XScreenSaver's hack options ("-root", "-window-id ID", $XSCREENSAVER_WINDOW).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/linux_start.h"
#include "app/startup.h"
#include "platform/linux/gl_renderer_probe.h"
#include "platform/linux/hack_mode.h"
#include "platform/linux/linux_modes.h"
#include "platform/linux/missing_display.h"
#include "platform/linux/usage.h"
#include "platform/posix/files_posix.h"
#include "platform/posix/profile_file.h"
#include "platform/posix/user_posix.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/x11/user_x11.h"
#include "settings/settings.h"

namespace {

// The screensaver shows X or Wayland windows; the settings dialog asks GTK for its display itself,
// the preview needs X for itself, and the other command lines end at once and need no screen.
bool ShowsWindows(const std::string& commandLine) {
  const std::string letter = veloria::ModeLetter(commandLine);
  return commandLine.empty() || letter == "S";
}

// The screensaver (/s and the empty command line) runs natively where a Wayland compositor that
// can show it answers; everything else, and the screensaver elsewhere, goes through X.
std::unique_ptr<veloria::WaylandConnection> WaylandForScreensaver(const std::string& commandLine) {
  if (!commandLine.empty() && veloria::ModeLetter(commandLine) != "S") return nullptr;
  auto wayland = std::make_unique<veloria::WaylandConnection>();
  if (!wayland->CanShowScreensaver()) return nullptr;
  return wayland;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace veloria;
  // A write to an X server, compositor or sound server that has gone fails with EPIPE, which the
  // connection's own error handling ends the program on quietly; the signal would kill it instead.
  std::signal(SIGPIPE, SIG_IGN);
  if (argc == 3 && std::string_view(argv[1]) == kReportGlRendererOption) ReportGlRenderer(argv[2]);
  if (argc == 3 && std::string_view(argv[1]) == kReportWaylandGlRendererOption) ReportWaylandGlRenderer(argv[2]);
  const LinuxStart start = ReadLinuxStart(std::vector<std::string>(argv + 1, argv + argc),
                                          std::getenv("XSCREENSAVER_WINDOW"));
  switch (start.kind) {
    case LinuxStart::Kind::Help:
      std::fputs(kUsage, stdout);
      return 0;
    case LinuxStart::Kind::Version:
      std::puts("veloria " VELORIA_VERSION);
      return 0;
    case LinuxStart::Kind::BadOptions:
      std::fprintf(stderr, "veloria: %s\nTry 'veloria --help'.\n", start.error.c_str());
      return 1;
    case LinuxStart::Kind::Hack:
      if (!start.display.empty()) setenv("DISPLAY", start.display.c_str(), 1);
      return RunHackModeOnX(start);
    case LinuxStart::Kind::Windows:
      break;
  }

  const std::unique_ptr<WaylandConnection> wayland = WaylandForScreensaver(start.commandLine);
  XConnection x;
  if (!x.display() && ModeLetter(start.commandLine) == "P") {
    ReportXOnlyModeWithoutX(XOnlyMode::Preview);
    return 1;
  }
  if (!x.display() && !wayland && ShowsWindows(start.commandLine)) {
    ReportMissingDisplay(DisplaysTried::XOrWayland);
    return 1;
  }
  // An X error (a window that vanished under us) fails that one request; it never ends the program.
  if (x.display()) XSetErrorHandler(IgnoreXError);
  // Without an X display no window can be looked up by its title: the lock is the only mark.
  X11User x11User(x);
  PosixUser lockUser(RuntimeFolder());
  User& user = x.display() ? static_cast<User&>(x11User) : lockUser;
  ProfileFile profile;
  PosixFiles files;
  LinuxModes modes(x, wayland.get(), user, files);
  Settings settings;
  StartupServices services{user, profile, files, modes};

  if (Main(start.commandLine, settings, services) == AfterMain::RunEventLoop) modes.RunEventLoop();
  // Ending at once: no window's closing handlers run.
  std::fflush(nullptr);
  std::_Exit(0);
}
