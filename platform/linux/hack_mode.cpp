#include "platform/linux/hack_mode.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "core/random.h"
#include "host/host_music.h"
#include "music/veloria_bgm.h"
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
#include "scene/frame_rate_overlay.h"
#include "scene/scene_window.h"
#include "settings/settings.h"

namespace veloria {

int RunHackMode(const LinuxStart& start) {
  XConnection x;
  Display* display = x.display();
  if (!display) {
    ReportMissingDisplay();
    return 1;
  }
  // An X error (the window destroyed under us) fails that one request; it never ends the program.
  XSetErrorHandler(IgnoreXError);
  const Window window = start.root ? VirtualRootWindow(display) : static_cast<Window>(start.window);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) {
    std::fprintf(stderr, "veloria: there is no window 0x%lx\n", static_cast<unsigned long>(window));
    return 1;
  }

  PosixFiles files;
  ProfileFile profile;
  Settings settings;
  LoadSettings(settings, profile, files);
  if (start.lights > 0) settings.LightCount = static_cast<std::int16_t>(start.lights - 1);  // the last trail drawn

  X11EventLoop loop(x);
  LinuxProgram program(x);
  PosixClock clock;
  Randomizer random;
  const std::unique_ptr<Multimedia> multimedia = MakeGstMultimedia();
  VeloriaBgm bgm(settings, *multimedia);
  HostMusic music(settings, bgm, loop);
  std::unique_ptr<Veloria_S> scene;
  ForeignWindowForms forms(display, loop, window, [&scene] { scene->Close(); });
  SceneServices services{forms,   loop,
                         files,   clock,
                         random,  program,
                         [&](Form& form) {
                           auto root = SceneDirectX(display, nullptr, form);
                           return start.showFrameRate ? WithFrameRate(std::move(root), clock) : root;
                         },
                         [&music] { music.Stop(); }};
  scene = std::make_unique<Veloria_S>(settings, GlowSprite(), services);
  // The X server went away: the sprite file and the music go with it, then the process ends.
  x.OnLost([&scene, &music] {
    scene->DeleteSpriteFile();
    music.Stop();
  });
  loop.OnTerminationRequest([&scene] { scene->Close(); });

  music.Start();
  scene->Load();  // the frame loop; the scene's closing ends the program
  program.EndNow();
}

}  // namespace veloria
