// Watches one run on the current X display from outside, as a user would see it, and prints one
// line of "name value" pairs.
//   screensaver_probe veloria <seconds> <X server pid> <veloria>
//     starts "veloria /s", times the host window, the scene window and the first frame with light
//     in it, then counts the scene's frames and the CPU time used for them; ends it with a key.
//   screensaver_probe hack <seconds> <X server pid> <hack> [arguments...]
//     starts an XScreenSaver hack drawing on the root window (give it -root), waits for its first
//     frame, then counts its frames and CPU time the same way; ends it with SIGTERM.
// Frames are counted through XDamage: one damaged rectangle (or a run of strips) per frame shown, of
// the whole window or of the part that changed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/x11/window_lookup.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// utime + stime of a process, in milliseconds.
double CpuMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state ... cmajflt
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The peak resident set (VmHWM) in MB.
double PeakRssMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

bool HasLight(Display* d) {
  const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
  XImage* shot = XGetImage(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                           ZPixmap);
  if (!shot) return false;
  long bright = 0;
  for (int y = 0; y < h; y += 4)
    for (int x = 0; x < w; x += 4) {
      const unsigned long p = XGetPixel(shot, x, y);
      bright += ((p >> 16) & 0xFF) > 100 || ((p >> 8) & 0xFF) > 100 || (p & 0xFF) > 100;
    }
  XDestroyImage(shot);
  return bright >= 20;  // a light anywhere: the black scene window has none
}

void DropEvents(Display* d) {
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
  }
}

// The frames shown over the given time: the damaged rectangles, but for those that go on from the
// one before (the next rows of the same columns), as the strips of one big XPutImage come.
long CountFrames(Display* d, int damageEvent, double ms) {
  const auto from = Clock::now();
  long frames = 0;
  XRectangle last{};
  while (Ms(Clock::now() - from) < ms) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == damageEvent + XDamageNotify) {
        const XRectangle area = reinterpret_cast<const XDamageNotifyEvent&>(e).area;
        frames += !(area.x == last.x && area.width == last.width && area.y == last.y + last.height);
        last = area;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return frames;
}

pid_t Start(char** argv) {
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv);
    _exit(127);
  }
  return child;
}

struct Measured {
  long frames = 0;
  double seconds = 0, cpuMs = 0, serverCpuMs = 0, peakRssMb = 0;
};

Measured Measure(Display* d, int damageEvent, pid_t program, pid_t server, double seconds) {
  DropEvents(d);
  const double cpu0 = CpuMs(program), server0 = CpuMs(server);
  const auto from = Clock::now();
  Measured m;
  m.frames = CountFrames(d, damageEvent, seconds * 1000);
  m.seconds = Ms(Clock::now() - from) / 1000;
  m.cpuMs = CpuMs(program) - cpu0;
  m.serverCpuMs = CpuMs(server) - server0;
  m.peakRssMb = PeakRssMb(program);
  return m;
}

void Print(const Measured& m) {
  const double frames = m.frames > 0 ? static_cast<double>(m.frames) : 1.0;
  std::printf("fps %.1f cpu_per_frame_ms %.2f server_cpu_per_frame_ms %.2f cores %.2f peak_rss_mb %.1f", m.frames / m.seconds,
              m.cpuMs / frames, m.serverCpuMs / frames, m.cpuMs / 1000 / m.seconds, m.peakRssMb);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || (std::strcmp(argv[1], "veloria") != 0 && std::strcmp(argv[1], "hack") != 0)) {
    std::fprintf(stderr, "usage: %s veloria|hack <seconds> <X server pid> <program> [arguments...]\n", argv[0]);
    return 2;
  }
  const bool hack = std::strcmp(argv[1], "hack") == 0;
  const double seconds = std::atof(argv[2]);
  const pid_t server = static_cast<pid_t>(std::atoi(argv[3]));
  Display* d = XOpenDisplay(nullptr);
  int damageEvent = 0, damageError = 0;
  if (!d || !XDamageQueryExtension(d, &damageEvent, &damageError)) {
    std::fprintf(stderr, "no X display with XDamage\n");
    return 2;
  }

  if (hack) {
    XDamageCreate(d, DefaultRootWindow(d), XDamageReportRawRectangles);
    XSync(d, False);
    const auto start = Clock::now();
    const pid_t program = Start(argv + 4);
    while (CountFrames(d, damageEvent, 5) == 0 && Ms(Clock::now() - start) < 10000) {
    }
    const double firstFrame = Ms(Clock::now() - start);
    const Measured m = Measure(d, damageEvent, program, server, seconds);
    kill(program, SIGTERM);
    waitpid(program, nullptr, 0);
    Print(m);
    std::printf(" first_frame_ms %.1f\n", firstFrame);
    return 0;
  }

  const auto start = Clock::now();
  char* command[] = {argv[4], const_cast<char*>("/s"), nullptr};
  const pid_t saver = Start(command);
  auto waitFor = [&](const char* title) {
    Window w = None;
    while ((w = veloria::FindWindowTitled(d, title)) == None && Ms(Clock::now() - start) < 30000)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return w;
  };
  waitFor("Veloria_Main1");
  const auto hostShown = Clock::now();
  const Window scene = waitFor("Veloria_Main2");
  const auto sceneShown = Clock::now();
  if (scene == None) {
    std::fprintf(stderr, "no scene window\n");
    kill(saver, SIGKILL);
    return 1;
  }
  XDamageCreate(d, scene, XDamageReportRawRectangles);
  XSync(d, False);
  auto firstLight = sceneShown;
  while (!HasLight(d) && Ms(Clock::now() - sceneShown) < 10000) firstLight = Clock::now();
  firstLight = Clock::now();

  const Measured m = Measure(d, damageEvent, saver, server, seconds);
  const KeyCode space = XKeysymToKeycode(d, XK_space);
  XTestFakeKeyEvent(d, space, True, CurrentTime);
  XTestFakeKeyEvent(d, space, False, CurrentTime);
  XSync(d, False);
  int status = 0;
  waitpid(saver, &status, 0);

  Print(m);
  std::printf(" host_shown_ms %.1f intro_ms %.1f first_light_after_scene_ms %.1f first_light_ms %.1f exit %d\n",
              Ms(hostShown - start), Ms(sceneShown - hostShown), Ms(firstLight - sceneShown), Ms(firstLight - start),
              WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}
