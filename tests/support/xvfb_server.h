// A virtual X server of the test's own, started for one test and ended after it.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace veloria::testing {

class XvfbServer {
 public:
  // More arguments for Xvfb may follow the screen's ("-retro", "-fbdir", a folder).
  explicit XvfbServer(int width = 1280, int height = 720, const std::vector<std::string>& moreArguments = {});
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool running() const { return display_ != nullptr; }
  const std::string& name() const { return name_; }  // ":N", for DISPLAY
  Display* display() const { return display_; }     // the test's own connection
  // Ends the server with the signal (SIGKILL: as a crash does), after closing the test's own
  // connection; the other clients lose theirs.
  void Kill(int signal);

 private:
  pid_t pid_ = -1;
  std::string name_;
  Display* display_ = nullptr;
};

}  // namespace veloria::testing
