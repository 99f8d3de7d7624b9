// Watches one screensaver run on the current X display from outside, as a user would see it:
// starts "veloria /s", times the host window, the scene window and the first frame with light in
// it, counts the scene's frames through XDamage and reads the CPU time the program (and the X
// server) used for them, then ends the run with a key press.
//   screensaver_probe <veloria> <seconds> [X server pid]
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
  return bright > (w / 4) * (h / 4) / 200;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <veloria> <seconds> [X server pid]\n", argv[0]);
    return 2;
  }
  const double seconds = std::atof(argv[2]);
  const pid_t server = argc > 3 ? static_cast<pid_t>(std::atoi(argv[3])) : 0;
  Display* d = XOpenDisplay(nullptr);
  int damageEvent = 0, damageError = 0;
  if (!d || !XDamageQueryExtension(d, &damageEvent, &damageError)) {
    std::fprintf(stderr, "no X display with XDamage\n");
    return 2;
  }

  const auto start = Clock::now();
  const pid_t saver = fork();
  if (saver == 0) {
    execl(argv[1], argv[1], "/s", static_cast<char*>(nullptr));
    _exit(127);
  }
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
  bool lit = false;
  while (!lit && Ms(Clock::now() - sceneShown) < 10000) {
    lit = HasLight(d);
    firstLight = Clock::now();
  }

  // Frames: one damage event per presented frame (the whole window is put at once).
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
  }
  const double cpu0 = CpuMs(saver), server0 = server ? CpuMs(server) : 0;
  const auto measureFrom = Clock::now();
  long frames = 0;
  while (Ms(Clock::now() - measureFrom) < seconds * 1000) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == damageEvent + XDamageNotify) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(e);
        frames += damage.area.x == 0 && damage.area.y == 0;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const double elapsed = Ms(Clock::now() - measureFrom);
  const double cpu = CpuMs(saver) - cpu0, serverCpu = server ? CpuMs(server) - server0 : 0;

  const KeyCode space = XKeysymToKeycode(d, XK_space);
  XTestFakeKeyEvent(d, space, True, CurrentTime);
  XTestFakeKeyEvent(d, space, False, CurrentTime);
  XSync(d, False);
  int status = 0;
  const auto endAsked = Clock::now();
  waitpid(saver, &status, 0);

  std::printf("host window shown      %8.1f ms after start\n", Ms(hostShown - start));
  std::printf("intro (host to scene)  %8.1f ms\n", Ms(sceneShown - hostShown));
  std::printf("first light frame      %8.1f ms after start\n", Ms(firstLight - start));
  std::printf("scene frames           %8ld in %.1f s: %.1f frames per second\n", frames, elapsed / 1000,
              frames * 1000.0 / elapsed);
  if (frames > 0) {
    std::printf("CPU per frame          %8.2f ms (veloria)\n", cpu / frames);
    if (server) std::printf("                       %8.2f ms (X server)\n", serverCpu / frames);
  }
  std::printf("ended after key press  %8.1f ms, exit status %d\n", Ms(Clock::now() - endAsked),
              WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}
