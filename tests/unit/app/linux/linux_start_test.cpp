/*
 * Feeds ReadLinuxStart argument lists, with or without a window id string beside them, and
 * compares the fields of the LinuxStart it returns. XScreenSaver-style options and Windows mode
 * switches share one command line, so the tables fix which reading wins for each mixture. Each row
 * is a separate call, and the expectations print the row's arguments, so a failing row names
 * itself and the later rows still run. ReadWindowId is tested on its own for the texts it accepts,
 * with 0 as the answer for text that is no id.
 */
#include "app/linux_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veloria {
namespace {

using Kind = LinuxStart::Kind;

// A usable window string beats -root and is enough by itself to choose Hack, while "junk" with no
// arguments falls back to Windows as if it were absent. A Windows switch outranks the window
// string, but an explicit --window-id outranks the switch. Help wins even after -root.
TEST(LinuxStartTest, ChoosesHackModeTheWindowsCommandLineOrHelp) {
  const struct {
    std::vector<std::string> arguments;
    const char* xscreensaverWindow;
    Kind kind;
    bool root;
    std::uint32_t window;
    // Filled in the Windows rows only, with the arguments joined by one space. A hexadecimal id
    // after the preview switch is rewritten in decimal: 0x20002c is 2 * 1048576 + 44, so "/p
    // 2097196". Text that does not parse, such as 0xnothex, passes through unchanged.
    std::string commandLine;
  } cases[] = {
      {{"-root"}, nullptr, Kind::Hack, true, 0, ""},
      {{"--root"}, nullptr, Kind::Hack, true, 0, ""},
      {{"-root"}, "0x400007", Kind::Hack, false, 0x400007, ""},  // under the daemon: its window
      {{"-window-id", "0x20002c"}, nullptr, Kind::Hack, false, 0x20002c, ""},
      {{"--window-id", "4194311"}, nullptr, Kind::Hack, false, 4194311, ""},
      {{"/s", "--window-id", "0x20002c"}, nullptr, Kind::Hack, false, 0x20002c, ""},  // the daemon's preview
      {{"-root", "-fps", "-visual", "default", "-mono", "--install"}, nullptr, Kind::Hack, true, 0, ""},
      {{}, "0x400007", Kind::Hack, false, 0x400007, ""},
      {{"-fps", "-visual", "GL"}, "4194311", Kind::Hack, false, 4194311, ""},
      {{"/s"}, "0x400007", Kind::Windows, false, 0, "/s"},  // a Windows mode keeps its meaning
      {{"/s"}, nullptr, Kind::Windows, false, 0, "/s"},
      {{}, nullptr, Kind::Windows, false, 0, ""},
      {{}, "junk", Kind::Windows, false, 0, ""},
      {{"-R"}, nullptr, Kind::Windows, false, 0, "-R"},
      {{"/p", "1234"}, nullptr, Kind::Windows, false, 0, "/p 1234"},
      {{"/p", "0x20002c"}, nullptr, Kind::Windows, false, 0, "/p 2097196"},
      {{"/P:0x20002C"}, nullptr, Kind::Windows, false, 0, "/P:2097196"},
      {{"/p", "0xnothex"}, nullptr, Kind::Windows, false, 0, "/p 0xnothex"},
      {{"/c", "0x10"}, nullptr, Kind::Windows, false, 0, "/c 0x10"},  // only the preview reads a window id
      {{"--help"}, nullptr, Kind::Help, false, 0, ""},
      {{"-h"}, nullptr, Kind::Help, false, 0, ""},
      {{"-root", "-help"}, nullptr, Kind::Help, false, 0, ""},
      {{"-window-id"}, nullptr, Kind::BadOptions, false, 0, ""},
      {{"-window-id", "0"}, nullptr, Kind::BadOptions, false, 0, ""},
      {{"-window-id", "12ab"}, nullptr, Kind::BadOptions, false, 0, ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    const LinuxStart start = ReadLinuxStart(c.arguments, c.xscreensaverWindow);
    EXPECT_EQ(start.kind, c.kind) << shown;
    EXPECT_EQ(start.root, c.root) << shown;
    EXPECT_EQ(start.window, c.window) << shown;
    EXPECT_EQ(start.commandLine, c.commandLine) << shown;
    // An error text must be present for BadOptions and absent for every other kind.
    EXPECT_EQ(start.error.empty(), c.kind != Kind::BadOptions) << shown;
  }
}

// The accepted light counts run from 1 to 15; 0, 16, a sign or trailing letters make the whole
// start BadOptions. Of -fps and -no-fps the later one counts.
TEST(LinuxStartTest, TheHacksLightsAndFrameRateOptions) {
  const struct {
    std::vector<std::string> arguments;
    const char* xscreensaverWindow;
    Kind kind;
    // 0 means that no count was given. Rejected rows expect 0 as well, so only the kind tells the
    // two apart.
    int lights;
    bool showFrameRate;
  } cases[] = {
      {{"-root"}, nullptr, Kind::Hack, 0, false},  // the settings file's number
      {{"-root", "-lights", "1"}, nullptr, Kind::Hack, 1, false},
      {{"-lights", "15", "--window-id", "0x20002c"}, nullptr, Kind::Hack, 15, false},
      {{"--lights", "7", "-fps"}, "0x400007", Kind::Hack, 7, true},  // the daemon's own options
      {{"-root", "-fps"}, nullptr, Kind::Hack, 0, true},
      {{"-root", "-fps", "-no-fps"}, nullptr, Kind::Hack, 0, false},
      {{"-root", "-lights", "0"}, nullptr, Kind::BadOptions, 0, false},
      {{"-root", "-lights", "16"}, nullptr, Kind::BadOptions, 0, false},
      {{"-root", "-lights", "3x"}, nullptr, Kind::BadOptions, 0, false},
      {{"-root", "-lights", "-1"}, nullptr, Kind::BadOptions, 0, false},
      {{"-root", "-lights"}, nullptr, Kind::BadOptions, 0, false},
      {{"--version"}, nullptr, Kind::Version, 0, false},
      {{"-root", "-version"}, nullptr, Kind::Version, 0, false},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    const LinuxStart start = ReadLinuxStart(c.arguments, c.xscreensaverWindow);
    EXPECT_EQ(start.kind, c.kind) << shown;
    EXPECT_EQ(start.lights, c.lights) << shown;
    EXPECT_EQ(start.showFrameRate, c.showFrameRate) << shown;
  }
}

TEST(LinuxStartTest, DisplayOptionNamesTheDisplay) {
  EXPECT_EQ(ReadLinuxStart({"-root", "-display", ":7"}, nullptr).display, ":7");
  EXPECT_EQ(ReadLinuxStart({"-root"}, nullptr).display, "");
}

// The whole text must be a number: a sign, a trailing space or a bare 0x gives 0. 0x4d2 is 4 * 256
// + 13 * 16 + 2 = 1234, and a leading zero does not mean octal, so "010" is 10. 4294967295 is the
// largest id that fits; one more gives 0.
TEST(ReadWindowIdTest, DecimalOrHexWithPrefix) {
  const struct {
    std::string text;
    std::uint32_t id;
  } cases[] = {{"1234", 1234},    {"0x4d2", 1234}, {"0X4D2", 1234}, {"", 0},
               {"0x", 0},         {"-5", 0},       {"12 ", 0},      {"4294967295", 4294967295u},
               {"4294967296", 0}, {"010", 10}};
  // The quotes make an empty text or a trailing space visible in the failure message.
  for (const auto& c : cases) EXPECT_EQ(ReadWindowId(c.text), c.id) << "'" << c.text << "'";
}

}  // namespace
}  // namespace veloria
