// The settings dialog with no display to show it on: one line that names what is missing, status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/process.h"

namespace veloria {
namespace {

struct Environment {
  const char* variables;  // for env -i
  const char* said;       // the line, from its start
};

TEST(SettingsDialogWithoutADisplay, SaysWhatIsMissingAndFails) {
  for (const Environment& case_ :
       {Environment{"", "veloria: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set\n"},
        Environment{"WAYLAND_DISPLAY=wayland-veloria-none XDG_RUNTIME_DIR=/tmp",
                    "veloria: cannot open Wayland display \"wayland-veloria-none\"\n"},
        Environment{"DISPLAY=:9876", "veloria: cannot open display \":9876\"\n"}}) {
    int status = -1;
    const std::string said =
        testing::OutputOf(std::string("env -i HOME=/tmp PATH=/usr/bin:/bin ") + case_.variables + " " VELORIA_PROGRAM " /c 2>&1", status);
    EXPECT_EQ(status, 1) << case_.variables;
    EXPECT_EQ(said, case_.said) << case_.variables;
  }
}

}  // namespace
}  // namespace veloria
