/*
 * Runs Main on command lines with null services and a recorder in place of the real modes, then
 * checks what was shown, what was read and what Main returned. The steps depend on their order: a
 * window with a known caption stops the program before the settings are read, and a claim that is
 * already taken stops it before a window is made. The light count shows whether the settings were
 * read, because the profile holds 5 and an unread Settings holds 0.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/modes.h"
#include "platform/null/null_files.h"
#include "platform/null/null_profile.h"
#include "platform/null/null_user.h"
#include "settings/settings.h"

namespace veloria {
namespace {

// Turns each call into a line of text. The light count is taken at the moment of the call, so the
// text also proves that the settings were read before the mode started.
class RecordingModes final : public Modes {
 public:
  std::vector<std::string> calls;
  void ShowPreview(std::int32_t hostHandle) override { calls.push_back("preview " + std::to_string(hostHandle)); }
  void ShowSettingsDialog(Settings& settings) override {
    calls.push_back("dialog lights=" + std::to_string(settings.LightCount));
  }
  void LoadHostWindow(Settings& settings, const std::string& modeLetter) override {
    calls.push_back("host '" + modeLetter + "' lights=" + std::to_string(settings.LightCount));
  }
};

// One fresh program start. The services are built from the members above them, so those must stay
// declared first.
struct Startup {
  NullUser user;
  NullProfile profile;
  NullFiles files;
  RecordingModes modes;
  Settings settings;
  StartupServices services{user, profile, files, modes};

  Startup() { profile.files[IniPath(files)][ini::kSection][ini::kLightCount] = "5"; }
  AfterMain Run(const std::string& commandLine) { return Main(commandLine, settings, services); }
};

struct ModeCase {
  std::string commandLine;
  AfterMain after;
  std::vector<std::string> calls;  // what was shown, with the light count seen (settings read: 5, else 0)
  // Drops to -1 for mode S alone, where the cursor is hidden; an empty command line shows the host
  // window but leaves the cursor.
  int cursorCounter;
  // GoogleTest finds this by argument-dependent lookup and names a failing case by its command
  // line.
  friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << "'" << c.commandLine << "'"; }
};

class MainTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(MainTest, DispatchesOnTheModeLetter) {
  Startup startup;
  const ModeCase& c = GetParam();
  EXPECT_EQ(startup.Run(c.commandLine), c.after);
  EXPECT_EQ(startup.modes.calls, c.calls);
  EXPECT_EQ(startup.user.cursorCounter, c.cursorCounter);
}

// The letter needs a leading slash or dash, so a bare S ends at once, and its case does not
// matter. The preview handle may follow a space or a colon and is 0 when missing. The settings
// dialog is finished when Main returns, so it needs no event loop, unlike the preview and the host
// window.
INSTANTIATE_TEST_SUITE_P(CommandLines, MainTest,
                         ::testing::Values(ModeCase{"/s", AfterMain::RunEventLoop, {"host 'S' lights=5"}, -1},
                                           ModeCase{"/S", AfterMain::RunEventLoop, {"host 'S' lights=5"}, -1},
                                           ModeCase{"-s", AfterMain::RunEventLoop, {"host 'S' lights=5"}, -1},
                                           ModeCase{"", AfterMain::RunEventLoop, {"host '' lights=5"}, 0},
                                           ModeCase{"S", AfterMain::EndNow, {}, 0},
                                           ModeCase{"/a 1234", AfterMain::EndNow, {}, 0},
                                           ModeCase{"/c", AfterMain::EndNow, {"dialog lights=5"}, 0},
                                           ModeCase{"/c:1234", AfterMain::EndNow, {"dialog lights=5"}, 0},
                                           ModeCase{"/p 1234", AfterMain::RunEventLoop, {"preview 1234"}, 0},
                                           ModeCase{"/P:1234", AfterMain::RunEventLoop, {"preview 1234"}, 0},
                                           ModeCase{"/p", AfterMain::RunEventLoop, {"preview 0"}, 0}));

TEST(MainTest, ReadsNoSettingsInPreviewMode) {
  Startup startup;
  startup.Run("/p 99");
  EXPECT_EQ(startup.settings.LightCount, 0);
}

TEST(MainTest, ReadsTheSettingsBeforeRefusingAnUnknownMode) {
  Startup startup;
  startup.Run("/a 1234");
  EXPECT_EQ(startup.settings.LightCount, 5);
}

TEST(MainTest, AnyMarkedWindowEndsEveryModeAtOnce) {
  for (const char* caption : kInstanceCaptions) {
    for (const std::string commandLine : {"/s", "", "/c", "/p 1234", "/a"}) {
      // Built anew for each pair, so that no call, cursor count or setting carries over from the
      // pair before.
      Startup startup;
      startup.user.windows = {caption};
      EXPECT_EQ(startup.Run(commandLine), AfterMain::EndNow) << caption << " / " << commandLine;
      EXPECT_TRUE(startup.modes.calls.empty());
      EXPECT_EQ(startup.user.cursorCounter, 0);
      EXPECT_EQ(startup.settings.LightCount, 0) << "settings were read";
    }
  }
}

TEST(MainTest, LooksForExactlyTheThreeCaptions) {
  Startup startup;
  // Near misses: the preview form's own caption, and two that differ from a searched caption only
  // in case. None of them may stop the start.
  startup.user.windows = {"Preview Window", "veloria_main1", "<veloria>"};
  EXPECT_EQ(startup.Run("/s"), AfterMain::RunEventLoop);
  EXPECT_EQ(startup.user.lookups,
            (std::vector<std::vector<std::string>>{{"Veloria_Main1", "Veloria_Main2", "<Veloria>"}}));
}

// Screensaver and settings mode take the claim before any window is made; a copy that finds it
// taken ends at once. Previews and refused modes take none.
TEST(MainTest, OnlyTheCopyThatGetsTheClaimShowsAWindow) {
  struct Case {
    const char* commandLine;
    // Attempts, not successes: /s counts 1 even when another copy holds the claim.
    int claims;
  };
  for (const Case& c : {Case{"/s", 1}, Case{"", 1}, Case{"/c", 1}, Case{"/p 1234", 0}, Case{"/a", 0}}) {
    for (const bool claimedElsewhere : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.commandLine << (claimedElsewhere ? ", claimed elsewhere" : ""));
      Startup startup;
      startup.user.claimedElsewhere = claimedElsewhere;
      startup.Run(c.commandLine);
      EXPECT_EQ(startup.user.claims, c.claims);
      // Without a claim, only the refused /a shows nothing, so "/p 1234" shows its preview even
      // while the claim is held elsewhere. With a claim, a window appears only when this copy got
      // it.
      const bool shows = c.claims == 0 ? std::string(c.commandLine) != "/a" : !claimedElsewhere;
      EXPECT_EQ(startup.modes.calls.size(), shows ? 1u : 0u);
      if (claimedElsewhere && c.claims) {
        EXPECT_EQ(startup.user.cursorCounter, 0);
      }
    }
  }
}

}  // namespace
}  // namespace veloria
