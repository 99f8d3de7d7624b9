// Starts that need a screen and find none say so in one line and fail; the others end at once,
// quietly, as they do with a screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Starts the real program under chosen DISPLAY and WAYLAND_DISPLAY values and compares its exit
// status and its whole output with exact expectations. Both tests go through RunWith, which
// changes the environment of the test process itself, runs the program to its end and returns what
// it left. Because that change outlives a run, the fixture records both variables before a test
// body starts and puts them back afterwards.
struct Outcome {
  std::optional<int> status;
  std::string output;  // standard output and error
};

// A null value removes the variable, which is a different state from setting it to an empty
// string.
void SetOrUnset(const char* variable, const char* value) {
  if (value)
    setenv(variable, value, 1);
  else
    unsetenv(variable);
}

// A caller that names only a display gets WAYLAND_DISPLAY unset, so the surrounding session's
// value cannot influence the run.
Outcome RunWith(const std::vector<std::string>& arguments, const char* display, const char* wayland = nullptr) {
  SetOrUnset("DISPLAY", display);
  SetOrUnset("WAYLAND_DISPLAY", wayland);
  // The process id keeps test processes that run side by side apart; within one process the runs
  // follow each other, so one name is enough.
  const fs::path output = fs::temp_directory_path() / ("veloria-missing-display-" + std::to_string(getpid()));
  Outcome outcome;
  {
    testing::Process program(VELORIA_PROGRAM, arguments, {}, output.string());
    // The status stays empty if the program is still running after 10 s, and an empty optional
    // equals neither 0 nor 1, so a hang fails the callers' comparison.
    outcome.status = program.WaitForExit(10s);
  }
  std::ifstream in(output, std::ios::binary);
  outcome.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  fs::remove(output);
  return outcome;
}

// Copies the text, because a later setenv or unsetenv may invalidate the pointer that getenv
// returned.
std::optional<std::string> Variable(const char* name) {
  const char* value = getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

class MissingDisplay : public ::testing::Test {
 protected:
  void TearDown() override {
    SetOrUnset("DISPLAY", display_ ? display_->c_str() : nullptr);
    SetOrUnset("WAYLAND_DISPLAY", wayland_ ? wayland_->c_str() : nullptr);
  }
  // GoogleTest builds a new fixture for each test, so these hold the values from before the body's
  // first RunWith.
  std::optional<std::string> display_ = Variable("DISPLAY"), wayland_ = Variable("WAYLAND_DISPLAY");
};

// The screensaver and the settings dialog take X or Wayland; the preview and the hack need X.
TEST_F(MissingDisplay, EveryStartThatShowsWindowsNamesWhatIsMissingAndFails) {
  const std::vector<std::vector<std::string>> screensaver = {{"/s"}, {}};
  std::vector<std::vector<std::string>> xOrWayland = screensaver;
  xOrWayland.insert(xOrWayland.end(), {{"/c"}, {"/c:1234"}});
  const std::vector<std::vector<std::string>> preview = {{"/p", "1234"}};
  const std::vector<std::vector<std::string>> hack = {{"-root"}, {"-window-id", "0x400001"}};
  std::vector<std::vector<std::string>> onX = screensaver;
  onX.insert(onX.end(), preview.begin(), preview.end());
  onX.insert(onX.end(), hack.begin(), hack.end());
  // Has no newline yet: with WAYLAND_DISPLAY set, the expected line goes on with a remark in
  // brackets.
  const std::string previewNeedsX =
      "veloria: the preview (/p) draws inside another program's X window and needs an X display, "
      "but DISPLAY is not set";
  const std::string hackNeedsX =
      "veloria: hack mode draws into the screensaver daemon's X window and needs an X display, "
      "but DISPLAY is not set";
  struct Case {
    const char* display;  // null: unset
    const char* wayland;
    std::vector<std::vector<std::string>> starts;
    std::string line;
  };
  // Each row runs once for each of its starts: xOrWayland gives four runs, onX five (two
  // screensaver, one preview, two hack).
  for (const Case& c :
       {Case{nullptr, nullptr, xOrWayland,
             "veloria: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set\n"},
        Case{nullptr, nullptr, preview, previewNeedsX + "\n"}, Case{nullptr, nullptr, hack, hackNeedsX + "\n"},
        Case{nullptr, "wayland-0", preview, previewNeedsX + " (on Wayland no program draws in another's windows)\n"},
        Case{nullptr, "wayland-0", hack, hackNeedsX + " (Wayland has no such daemon window)\n"},
        Case{":98765", nullptr, onX, "veloria: cannot open display \":98765\"\n"},
        Case{":98765", nullptr, {{"/c"}, {"/c:1234"}}, "veloria: cannot open display \":98765\"\n"},
        Case{nullptr, "veloria-no-such-socket", xOrWayland,
             "veloria: cannot open Wayland display \"veloria-no-such-socket\"\n"}}) {
    for (const std::vector<std::string>& arguments : c.starts) {
      // The empty argument list is one of the starts, so element 0 may be read only after this
      // check.
      SCOPED_TRACE(std::string(c.display ? c.display : "-") + " " + (c.wayland ? c.wayland : "-") + " " +
                   (arguments.empty() ? "" : arguments[0]));
      const Outcome outcome = RunWith(arguments, c.display, c.wayland);
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.output, c.line);
    }
  }
}

TEST_F(MissingDisplay, CommandLinesThatEndAtOnceStayQuiet) {
  // The cast gives both list elements the type const char*; a bare nullptr beside a string literal
  // would leave the list's type undeducible.
  for (const char* display : {static_cast<const char*>(nullptr), ":98765"})
    for (const char* mode : {"/a", "S", "/x"}) {
      SCOPED_TRACE(mode);
      const Outcome outcome = RunWith({mode}, display);
      EXPECT_EQ(outcome.status, 0);
      EXPECT_EQ(outcome.output, "");
    }
}

}  // namespace
}  // namespace veloria
