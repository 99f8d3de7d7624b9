/*
 * Checks how MCI command strings are sent and how their results come back, against a fake that
 * answers from a table and records each command with its reply capacity. The ways of sending
 * differ in what they report: a code with a text, a bare reply or an error marker, or the code
 * alone. They also differ in whether they write the shared LastResult, which is therefore set to a
 * known value before each test. A command without an answer in the table fails with 263.
 */
#include "music/mci_channel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/last_result.h"
#include "platform/null/null_multimedia.h"

namespace veloria {
namespace {

using ::testing::ElementsAre;

class MciChannelTest : public ::testing::Test {
 protected:
  // LastResult outlives a test, and 12345 is a value no answer here gives, so finding it again
  // proves that a call left it alone.
  void SetUp() override { LastResult = 12345; }
  NullMultimedia mci;
  MciChannel channel{mci};
};

// The two calls treat an empty command differently: SendMci replaces the text and returns -1
// without touching LastResult, while QueryMci stores the -1 there as well. Neither reaches the
// device.
TEST_F(MciChannelTest, EmptyCommandSendsNothingAndLeavesLastResult) {
  std::string text = "old";
  EXPECT_EQ(channel.SendMci("", text), -1);
  EXPECT_EQ(text, "コマンド文字列が指定されていません");
  EXPECT_EQ(LastResult, 12345);
  EXPECT_TRUE(mci.sent.empty());

  EXPECT_EQ(channel.QueryMci(""), "Error:-1");
  EXPECT_EQ(LastResult, -1);
  EXPECT_TRUE(mci.sent.empty());
}

// Code 266 has a description, which becomes the text; 999 has none, so the fixed text stands in.
TEST_F(MciChannelTest, SendGivesTheReplyOrTheErrorDescription) {
  mci.answers["status cdaudio current track"] = {0, "3"};
  mci.answers["open cdaudio"] = {266, ""};
  mci.answers["open nothing"] = {999, ""};
  mci.errorTexts[266] = "The device driver cannot be loaded.";
  const struct {
    const char* command;
    std::int32_t code;
    const char* text;
  } cases[] = {{"status cdaudio current track", 0, "3"},
               {"open cdaudio", 266, "The device driver cannot be loaded."},
               {"open nothing", 999, "Error (文字列が取れません)"}};
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(channel.SendMci(c.command, text), c.code) << c.command;
    EXPECT_EQ(text, c.text) << c.command;
    EXPECT_EQ(LastResult, c.code) << c.command;
    EXPECT_EQ(mci.sent.back(), (NullMultimedia::Sent{c.command, 512})) << c.command;
  }
  // A command that succeeds asks for no description.
  EXPECT_THAT(mci.errorTextRequests, ElementsAre(266, 999));
}

// On failure the code goes into the returned marker, as 276 gives "Error:276", and the description
// is kept for MciLastText.
TEST_F(MciChannelTest, QueryGivesTheBareReplyOrAnErrorMarker) {
  mci.answers["status cdaudio current track"] = {0, "3"};
  mci.answers["status cdaudio mode"] = {276, ""};
  mci.errorTexts[276] = "The device is not ready.";
  EXPECT_EQ(channel.QueryMci("status cdaudio current track"), "3");
  EXPECT_EQ(channel.MciLastText(), "3");
  EXPECT_EQ(LastResult, 0);
  EXPECT_EQ(channel.QueryMci("status cdaudio mode"), "Error:276");
  EXPECT_EQ(channel.MciLastText(), "The device is not ready.");
  EXPECT_EQ(LastResult, 276);
}

// An empty end is left out together with its word. The positions are not checked, so a failed
// position query passed on as " Error:263" lands in the command as it is, and the device has to
// refuse it.
TEST_F(MciChannelTest, PlayRangeBuildsOneOfFourCommands) {
  const struct {
    const char *from, *to, *command;
  } cases[] = {{"02:00:00:00", "03:00:00:00", "play cdaudio from 02:00:00:00 to 03:00:00:00"},
               {"02:00:00:00", "", "play cdaudio from 02:00:00:00"},
               {"", "03:00:00:00", "play cdaudio to 03:00:00:00"},
               {"", "", "play cdaudio"},
               {" Error:263", "", "play cdaudio from  Error:263"}};
  for (const auto& c : cases) {
    mci.answers[c.command] = {0, ""};
    EXPECT_EQ(channel.PlayMciRange("cdaudio", c.from, c.to), 0) << c.command;
    EXPECT_EQ(mci.sent.back().command, c.command);
  }
  // This command has no answer in the table, so the fake's 263 comes back and is stored.
  EXPECT_EQ(channel.PlayMciRange("cdaudio", "", "x"), 263);
  EXPECT_EQ(LastResult, 263);
}

// Both calls return the code without storing it, so LastResult keeps its value. The capacity given
// is passed on, and 0 means that no reply is wanted.
TEST_F(MciChannelTest, BufferedSendKeepsWhatThePlatformLeft) {
  mci.answers["status MP3Play mode"] = {0, "playing"};
  std::string buffer = "old";
  EXPECT_EQ(channel.SendInto("status MP3Play mode", buffer, 30), 0);
  EXPECT_EQ(buffer, "playing");
  EXPECT_EQ(channel.SendWithoutReply("status MP3Play mode"), 0);
  EXPECT_THAT(mci.sent, ElementsAre(NullMultimedia::Sent{"status MP3Play mode", 30},
                                    NullMultimedia::Sent{"status MP3Play mode", 0}));
  EXPECT_EQ(LastResult, 12345);
}

}  // namespace
}  // namespace veloria
