// How the Linux program was started, read from its arguments: the screensaver command line of
// Windows ("/s", "/c", "/p <window>"), XScreenSaver's hack options ("-root", "-window-id ID" or
// $XSCREENSAVER_WINDOW) with the hack's own options, or a request for the usage text or the version.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veloria {

inline constexpr int kMostHackLights = 15;  // the scene's trails

struct LinuxStart {
  enum class Kind {
    Windows,     // Main runs with commandLine
    Hack,        // the lights go into an existing window
    Help,        // the usage text on standard output, status 0
    Version,     // the version on standard output, status 0
    BadOptions,  // error on standard error, status 1
  };
  Kind kind = Kind::Windows;
  // Windows: the argument text as Windows hands it over ("/p 1234"); a preview window id in hex
  // with "0x", as X tools print it, is given in decimal.
  std::string commandLine;
  // Hack: the window, or the root window (the screen's virtual root where there is one).
  bool root = false;
  std::uint32_t window = 0;
  std::string display;  // -display DPY; empty for $DISPLAY
  // Hack: -lights N (1 to kMostHackLights), the number of lights drawn instead of the settings file's; 0 for
  // the file's. -fps draws the frames per second in a corner (-no-fps undoes it).
  int lights = 0;
  bool showFrameRate = false;
  std::string error;    // BadOptions
};

// xscreensaverWindow is $XSCREENSAVER_WINDOW, null when unset. Hack mode is chosen by -root,
// --root, -window-id ID or --window-id ID anywhere (other arguments are then ignored; -root draws
// into $XSCREENSAVER_WINDOW when it is set), or by $XSCREENSAVER_WINDOW when every argument is one
// of XScreenSaver's common options (none at all included): -window, -mono, -install, -noinstall, -fps, -no-fps, -pair, -visual VIS, -display DPY,
// or the hack's own -lights N, each with one dash or two. --version asks for the version.
LinuxStart ReadLinuxStart(const std::vector<std::string>& arguments, const char* xscreensaverWindow);

// An X window id: decimal or hexadecimal with "0x"; nothing (0) for anything else or 0 itself.
std::uint32_t ReadWindowId(const std::string& text);

}  // namespace veloria
