/*
 * Starts an Xvfb child that picks a free display number itself, reads that number back through a
 * pipe and opens the test's own connection to it. A start that fails at any step leaves the
 * display null, which running() reports. The destructor goes through Kill, which clears both the
 * connection and the process id, so a second call does nothing.
 */
#include "tests/support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace veloria::testing {

XvfbServer::XvfbServer(int width, int height, const std::vector<std::string>& moreArguments) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(pipeFds[0]);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 1);
    dup2(devNull, 2);
    const std::string fd = std::to_string(pipeFds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<const char*> argv = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-ac"};
    for (const std::string& argument : moreArguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    execvp("Xvfb", const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  // While the parent holds a write end, a child that dies early gives no end of file and would be
  // noticed only by the 10-second timeout.
  close(pipeFds[1]);
  std::string number;
  pollfd waitFor{pipeFds[0], POLLIN, 0};
  char c;
  while (poll(&waitFor, 1, 10000) > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  setenv("DISPLAY", name_.c_str(), 1);
  display_ = XOpenDisplay(name_.c_str());
}

XvfbServer::~XvfbServer() { Kill(SIGTERM); }

void XvfbServer::Kill(int signal) {
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
  if (pid_ > 0) {
    kill(pid_, signal);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

}  // namespace veloria::testing
