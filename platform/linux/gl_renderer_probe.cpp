#include "platform/linux/gl_renderer_probe.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <memory>

#include "platform/gl/gl_device.h"
#include "platform/gl/glx_surface.h"
#include "platform/wayland/egl_window.h"
#include "platform/x11/x_connection.h"

extern char** environ;

namespace veloria {
namespace {

// The first line from the descriptor, without its end; false at the end of the stream or of the time.
bool ReadLine(int descriptor, std::chrono::steady_clock::time_point deadline, std::string& line) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd readable{descriptor, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[256];
    const ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    line.append(buffer, static_cast<size_t>(count));
    if (const size_t end = line.find('\n'); end != std::string::npos) {
      line.resize(end);
      return true;
    }
  }
}

extern "C" void EndAsFailed(int) { _exit(1); }
int EndAsFailedOnIoError(Display*) { _exit(1); }

// The helper's set-up: a driver that hangs goes with the program that waits for it, and the helper
// dying is an answer (no GL), not a crash of the program: no core file, no message.
void BecomeHelper() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) std::signal(signal, EndAsFailed);
}

// The renderer line on standard output, then the end (the driver's teardown is the helper's no
// longer).
[[noreturn]] void Answer(std::shared_ptr<gl::GlSurface> surface) {
  std::string renderer;
  if (surface)
    if (const auto root = gl::CreateGlDirectX8(std::move(surface))) renderer = gl::Renderer(*root);
  std::printf("%s\n", renderer.c_str());
  std::fflush(stdout);
  _exit(0);
}

}  // namespace

std::optional<std::string> ProbeGlRenderer(const std::string& displayName, std::chrono::milliseconds timeout,
                                           const char* option) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const char* arguments[] = {"veloria", option, displayName.c_str(), nullptr};
  pid_t helper = -1;
  const int spawned =
      posix_spawn(&helper, "/proc/self/exe", &actions, nullptr, const_cast<char* const*>(arguments), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return std::nullopt;
  }
  std::string renderer;
  const bool answered = ReadLine(pipeEnds[0], deadline, renderer);
  close(pipeEnds[0]);
  if (!answered) kill(helper, SIGKILL);
  int status = 0;
  while (waitpid(helper, &status, 0) < 0 && errno == EINTR) {
  }
  if (!answered || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return renderer;
}

void ReportGlRenderer(const char* displayName) {
  BecomeHelper();
  XSetIOErrorHandler(EndAsFailedOnIoError);
  XSetErrorHandler(IgnoreXError);
  Display* display = XOpenDisplay(displayName);
  if (!display) _exit(1);
  XSync(display, False);  // GLX is asked only once the server has answered
  const int screen = DefaultScreen(display);
  Answer(gl::CreateGlxContext(display, screen, XVisualIDFromVisual(DefaultVisual(display, screen))));
}

void ReportWaylandGlRenderer(const char* displayName) {
  BecomeHelper();
  wl_display* display = wl_display_connect(displayName);
  if (!display) _exit(1);
  Answer(CreateWaylandGlContext(display));
}

}  // namespace veloria
