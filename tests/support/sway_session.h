// A headless sway for one test: its own runtime folder and home, outputs, its window tree,
// screenshots of an output, the program under test as a Wayland client (no X display), and input
// through a client that stays on the seat (tests/wayland_client). Sway refuses to run as root: when
// the tests run as root, sway and every client of it run as nobody.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/image.h"
#include "tests/support/process.h"

namespace veloria::testing {

// Sway's configuration: the options below, no bar, and the keyboard focus kept where it is when
// the pointer moves ("focus_follows_mouse no"; extraConfig can say otherwise).
struct SwayOptions {
  std::uint32_t background = 0x203040;  // the outputs' solid colour, 0xRRGGBB
  int width = 1024, height = 768;       // the first output, HEADLESS-1
  bool xwayland = false;
  std::vector<std::string> extraConfig = {};  // more lines for sway's configuration
};

// The place of an output in the layout.
struct OutputBox {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
};

// A window's event as sway reports it to its subscribers: "new", "close", "focus", "title", ...
struct WindowEvent {
  std::string change;
  long id = 0;  // the container's
  std::string name, appId;
};

// Every window event from the subscription's start: the compositor reports each window mapped,
// however briefly, so nothing depends on how often anyone looks.
class WindowEvents {
 public:
  WindowEvents(const std::string& swaySocket, const std::string& file);
  bool subscribed() const { return subscribed_; }
  std::vector<WindowEvent> Events() const;

 private:
  std::string file_;
  std::unique_ptr<Process> swaymsg_;
  bool subscribed_ = false;
};

class SwaySession {
 public:
  explicit SwaySession(const SwayOptions& options = {});
  ~SwaySession();  // ends sway and whatever it started; removes its folders
  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;

  // Whether sway answers on its socket and IPC; why not otherwise.
  bool ready() const { return ready_; }
  const std::string& failure() const { return failure_; }

  const std::string& runtimeDir() const { return runtimeDir_; }  // XDG_RUNTIME_DIR, mode 700, the user's
  const std::string& home() const { return home_; }              // HOME of the programs started here
  const std::string& waylandDisplay() const { return waylandDisplay_; }
  uid_t user() const { return user_; }  // who runs sway and its clients
  // The X display sway's Xwayland serves (":N"), once a client has asked for it; empty otherwise.
  std::string xDisplay();

  // swaymsg ARGUMENTS (each a separate word); its standard output; status as OutputOf's.
  std::string Message(const std::vector<std::string>& arguments, int& status);
  // `swaymsg -t get_tree` (JSON) and the same filtered by jq with the filter given.
  std::string Tree();
  std::string Query(const std::string& jqFilter);
  // Adds an output (HEADLESS-2, ...) of the size at (x, y); its name, empty when that failed.
  std::string AddOutput(int width, int height, int x, int y);
  std::vector<OutputBox> Outputs();
  // Subscribes to the window events (returns once the subscription stands).
  std::unique_ptr<WindowEvents> WatchWindows();

  // A copy of the program in a new folder of its own, both the session user's (so that what the
  // program writes beside itself can be written); its path, empty when that failed. The caller
  // removes the folder.
  std::string CopyForUser(const std::string& program, const std::string& folderName);

  // One output's pixels (grim -o NAME); nothing when it cannot be read.
  std::optional<Image> Screenshot(const std::string& output = "HEADLESS-1");

  // Starts the program as sway's user with WAYLAND_DISPLAY, XDG_RUNTIME_DIR, HOME and PATH set, DISPLAY
  // unset (unless withX, then Xwayland's), the sanitizer options passed on, then the extra NAME=VALUE
  // entries; standard output and error into outputFile when given.
  std::unique_ptr<Process> Start(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment = {}, const std::string& outputFile = {},
                                 bool withX = false);
  // The command line that runs program so (for programs the tests talk to through pipes).
  std::vector<std::string> CommandFor(const std::string& program, const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment = {}, bool withX = false);

 private:
  bool WaitUntilReady();

  uid_t user_;
  std::string folder_, runtimeDir_, home_, waylandDisplay_ = "wayland-1", swaySocket_, log_;
  std::unique_ptr<Process> sway_;
  bool ready_ = false;
  std::string failure_;
  int watches_ = 0;
};

// The input client (tests/wayland_client) on a session's seat: every call returns once the
// compositor has handled it.
class WaylandInput {
 public:
  explicit WaylandInput(SwaySession& session);
  ~WaylandInput();
  WaylandInput(const WaylandInput&) = delete;
  WaylandInput& operator=(const WaylandInput&) = delete;

  bool ready() const { return ready_; }
  // One command line of the client; its answer ("ok ..." or "error ..."), "error ..." when it ended.
  std::string Send(const std::string& line);

  // The pointer to (x, y) of the outputs' layout (which starts at (0, 0)); a click or key there.
  bool MoveTo(int x, int y);
  bool Click(const std::string& button = "left");
  bool Key(const std::string& chord);  // e.g. "Return", "alt+F4", "a"
  // The witness window (title "witness") and what it has received since the last call (blank
  // separated "key:NAME", "button:CODE", "enter", "leave", "focus", "unfocus").
  bool OpenWitness(std::uint32_t colour = 0xff00ff);
  bool Inhibit(bool on);
  std::optional<std::string> WitnessReceived();

 private:
  SwaySession& session_;
  pid_t pid_ = -1;
  int toClient_ = -1, fromClient_ = -1;
  std::string pending_;
  bool ready_ = false;
  std::string ReadLine();
};

}  // namespace veloria::testing
