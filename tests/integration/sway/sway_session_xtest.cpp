// The headless sway harness itself: outputs, screenshots, the window tree and input that reaches
// the window under the pointer and the focused window only.
#include <gtest/gtest.h>

#include "tests/support/sway_session.h"

namespace veloria::testing {
namespace {

// Each test starts a sway session of its own and stops at once, with the session's failure text,
// if it is not ready. Input tests then attach a client that opens a witness window, sends it
// pointer and key events and reads back what arrived. Results are judged from screenshot pixels,
// compared as red, green and blue bytes (0x336699 is 0x33, 0x66, 0x99), and from queries on the
// window tree.
bool HasColour(const Image& image, int x, int y, std::uint32_t colour) {
  const std::uint8_t* p = image.at(x, y);
  return p[0] == ((colour >> 16) & 0xff) && p[1] == ((colour >> 8) & 0xff) && p[2] == (colour & 0xff);
}

TEST(SwaySession, ShowsTheBackgroundOnEachOutputAtItsSize) {
  SwaySession sway({.background = 0x336699, .width = 640, .height = 480});
  ASSERT_TRUE(sway.ready()) << sway.failure();
  // x = 640 puts the second output just right of the first, which is 640 wide, so the two do not
  // overlap.
  ASSERT_EQ(sway.AddOutput(320, 240, 640, 0), "HEADLESS-2");
  for (const auto& [output, width, height] : {std::tuple{"HEADLESS-1", 640, 480}, {"HEADLESS-2", 320, 240}}) {
    const std::optional<Image> shot = sway.Screenshot(output);
    ASSERT_TRUE(shot) << output;
    EXPECT_EQ(shot->width, width) << output;
    EXPECT_EQ(shot->height, height) << output;
    // The far corner, (639, 479) or (319, 239), shows that the background reaches the output's
    // full size.
    EXPECT_TRUE(HasColour(*shot, width - 1, height - 1, 0x336699)) << output;
  }
}

TEST(SwaySession, KeysAndClicksReachTheWitnessWindow) {
  SwaySession sway({.width = 640, .height = 480});
  ASSERT_TRUE(sway.ready()) << sway.failure();
  WaylandInput input(sway);
  ASSERT_TRUE(input.ready());
  ASSERT_TRUE(input.OpenWitness(0x00ff00));
  EXPECT_EQ(sway.Query("[.. | objects | select(.app_id? == \"veloria-witness\") | .name] | length"), "1\n");
  // Tiled alone, the witness fills the output.
  const std::optional<Image> shot = sway.Screenshot();
  ASSERT_TRUE(shot);
  EXPECT_TRUE(HasColour(*shot, 10, 470, 0x00ff00));

  // Click takes no position, so the pointer must be over the witness first.
  ASSERT_TRUE(input.MoveTo(320, 240));
  ASSERT_TRUE(input.Click());
  ASSERT_TRUE(input.Key("Return"));
  ASSERT_TRUE(input.Key("shift+a"));
  const std::optional<std::string> received = input.WitnessReceived();
  ASSERT_TRUE(received);
  for (const char* event : {"enter", "button:272", "key:Return", "key:A"})
    EXPECT_NE(received->find(event), std::string::npos) << event << " not in: " << *received;
  // Reading empties the record: a second read succeeds with an empty string, which differs from
  // the empty optional of a failed read.
  EXPECT_EQ(input.WitnessReceived(), "") << "each event reported once";
}

TEST(SwaySession, AnIdleInhibitorShowsInTheTree) {
  SwaySession sway;
  ASSERT_TRUE(sway.ready()) << sway.failure();
  WaylandInput input(sway);
  ASSERT_TRUE(input.OpenWitness());
  const std::string inhibited = "[.. | objects | select(.app_id? == \"veloria-witness\") | .inhibit_idle] | first";
  EXPECT_EQ(sway.Query(inhibited), "false\n");
  ASSERT_TRUE(input.Inhibit(true));
  EXPECT_EQ(sway.Query(inhibited), "true\n");
  ASSERT_TRUE(input.Inhibit(false));
  EXPECT_EQ(sway.Query(inhibited), "false\n");
  // rfind from position 0 can match only at the start, so 0 means the reply begins with "error ".
  EXPECT_EQ(input.Send("inhibit maybe").rfind("error ", 0), 0u);
}

TEST(SwaySession, TheInputClientRefusesWhatItCannotDo) {
  SwaySession sway;
  ASSERT_TRUE(sway.ready()) << sway.failure();
  WaylandInput input(sway);
  ASSERT_TRUE(input.ready());
  // No witness is open here, so "received" and "inhibit on" must be refused as well.
  for (const char* line : {"bogus", "move 1 2", "click sideways", "key NoSuchKeyName", "received", "inhibit on"})
    EXPECT_EQ(input.Send(line).rfind("error ", 0), 0u) << line;
  EXPECT_TRUE(input.MoveTo(5, 5)) << "still answers after refusals";
}

TEST(SwaySession, XClientsReachItsXwaylandWhenAsked) {
  SwaySession sway({.xwayland = true});
  ASSERT_TRUE(sway.ready()) << sway.failure();
  const std::string display = sway.xDisplay();
  ASSERT_EQ(display.rfind(":", 0), 0u) << display;
  const std::string log = sway.runtimeDir() + "/xdpyinfo.log";
  const std::unique_ptr<Process> client = sway.Start("/usr/bin/xdpyinfo", {}, {}, log, true);
  // A timeout gives an empty optional, which is unequal to 0 and fails too.
  EXPECT_EQ(client->WaitForExit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace veloria::testing
