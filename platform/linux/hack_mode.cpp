/*
 * Runs the scene in a window that already exists, either the one named at the start or the
 * screen's virtual root. Display and window are checked first, and failing either returns 1. Then
 * the platform objects are built on the stack and given to the mode, whose Run keeps control until
 * the scene ends.
 */
#include "platform/linux/hack_mode.h"

#include <cstdio>
#include <utility>

#include "app/hack_mode.h"
#include "platform/gst/gst_multimedia.h"
#include "platform/linux/linux_modes.h"
#include "platform/linux/missing_display.h"
#include "platform/linux/scene_devices.h"
#include "platform/posix/clock_posix.h"
#include "platform/posix/files_posix.h"
#include "platform/posix/profile_file.h"
#include "platform/x11/foreign_window_forms.h"
#include "platform/x11/x11_event_loop.h"
#include "platform/x11/x_connection.h"
#include "settings/settings.h"

namespace veloria {

int RunHackModeOnX(const LinuxStart& start) {
  XConnection x;
  Display* display = x.display();
  if (!display) {
    ReportXOnlyModeWithoutX(XOnlyMode::Hack);
    return 1;
  }
  // An X error (the window destroyed under us) fails that one request; it never ends the program.
  XSetErrorHandler(IgnoreXError);
  const Window window = start.root ? VirtualRootWindow(display) : static_cast<Window>(start.window);
  XWindowAttributes attributes{};
  // Tests only that the window exists; the attributes are not read later. The handler must be set
  // before this, since Xlib's default one would exit on a bad window id.
  if (!XGetWindowAttributes(display, window, &attributes)) {
    std::fprintf(stderr, "veloria: there is no window 0x%lx\n", static_cast<unsigned long>(window));
    return 1;
  }

  PosixFiles files;
  ProfileFile profile;
  X11EventLoop loop(x);
  LinuxProgram program(x);
  PosixClock clock;
  ForeignWindowForms forms(display, loop, window);
  Settings settings;
  // The lambdas hold references to the locals above, so these must outlive the mode. The null
  // stands where LinuxModes passes its GlPreparation; none is started here.
  HackMode mode(HackPlatform{{forms, loop, files, clock, program, [] { return MakeGstMultimedia(); },
                              [display](Form& form) { return SceneDirectX(display, nullptr, form); }, GlowSprite()},
                             profile,
                             [&forms](std::function<void()> handler) { forms.OnWindowGone(std::move(handler)); },
                             [&loop](std::function<void()> handler) { loop.OnTerminationRequest(std::move(handler)); },
                             [&x](std::function<void()> handler) { x.OnLost(std::move(handler)); }},
                HackOptions{start.lights, start.showFrameRate});
  mode.Run(settings);
  // Never returns: the process exits with status 0, without running the locals' destructors.
  program.EndNow();
}

}  // namespace veloria
