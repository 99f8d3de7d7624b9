// The button's public properties, its first run and its stored property bag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/controls/button_fixture.h"

namespace veloria {
namespace {

using enum ButtonState;
using testing::Button;

// Reading Enabled has side effects: the first read enables a new button and moves FirstRun from 0
// to 1. The steps before that read therefore see a disabled button, and an earlier call to Enabled
// would spoil them.
TEST(CommandFirstRun, ANewButtonBecomesEnabledAtTheFirstReadOfEnabled) {
  Button b;  // newly placed: nothing stored, no read-properties
  EXPECT_EQ(b.command.FirstRun(), 0);
  b.events().MouseUp(1, 0, 1, 1);
  EXPECT_EQ(b.clicks, 0) << "disabled until set up";
  b.command.SetFontColour(0x0000FF);
  // Drops the paints recorded so far, so the list below holds only what the read itself causes.
  b.face.Forget();

  EXPECT_EQ(b.command.Enabled(), -1);
  EXPECT_EQ(b.command.FirstRun(), 1);
  // The style ran while the button was still disabled, so only ApplyEnabled painted.
  EXPECT_EQ(b.face.colour, 0x0000FFu);
  EXPECT_EQ(b.face.painted, std::vector<Skin>{Skin::Normal});
  b.face.Forget();
  // A later read still paints, although the first run is over.
  EXPECT_EQ(b.command.Enabled(), -1);
  EXPECT_EQ(b.face.painted, std::vector<Skin>{Skin::Normal});
}

// The third argument of Write is the property's default. FirstRun has to be stored as 0 here,
// because a bag without it reads as 1 and the colour would then be kept.
TEST(CommandFirstRun, WhileFirstRunIsZeroEveryStyleTurnsTheCaptionBlack) {
  PropertyBag stored;
  stored.Write<std::int32_t>("FirstRun", 0, 1);
  stored.Write<std::int32_t>("FontColour", 0xFF, 0);
  Button b;
  b.command.ReadProperties(stored, Font{});
  EXPECT_EQ(b.face.colour, 0u);
  EXPECT_EQ(b.command.FirstRun(), 0) << "enabled from the bag: reading Enabled has not happened";
  EXPECT_EQ(b.command.Enabled(), -1);
  EXPECT_EQ(b.command.FirstRun(), 1);
  // The colour is set again because the style had turned the stored one black.
  b.command.SetFontColour(0xFF);
  EXPECT_EQ(b.face.colour, 0xFFu) << "set up: the colour stays";
}

// Reading Enabled paints Normal or Disable, reading the colour paints only when enabled, and
// reading Visible paints only when enabled and opaque. The three lists in each case follow that
// order.
TEST(CommandReads, RepaintAsTheStateOfEnabledAndTheBackgroundSay) {
  struct Case {
    const char* name;
    bool enabled;
    std::uint8_t visible;
    std::vector<Skin> enabledRead, colourRead, visibleRead;
    std::uint8_t visibleResult;
  };
  for (const Case& c : {
           Case{"enabled, opaque", true, 1, {Skin::Normal}, {Skin::Normal}, {Skin::Normal}, 255},
           Case{"disabled, opaque", false, 1, {Skin::Disable}, {}, {}, 255},
           Case{"enabled, transparent", true, 0, {Skin::Normal}, {Skin::Normal}, {}, 0},
       }) {
    Button b;
    // Starts away from StateNormal, so that Skin::Normal in the lists shows that a read ignores
    // the state when it paints. The last check shows that it leaves the state alone too.
    b.Loaded().To(StateHoverSelected);
    b.command.SetEnabled(c.enabled);
    b.command.SetVisible(c.visible);
    b.face.Forget();
    EXPECT_EQ(b.command.Enabled(), c.enabled ? -1 : 0) << c.name;
    EXPECT_EQ(b.face.painted, c.enabledRead) << c.name;
    b.face.Forget();
    EXPECT_EQ(b.command.FontColour(), 0u) << c.name;
    EXPECT_EQ(b.face.painted, c.colourRead) << c.name;
    b.face.Forget();
    EXPECT_EQ(b.command.Visible(), c.visibleResult) << c.name;
    EXPECT_EQ(b.face.painted, c.visibleRead) << c.name;
    EXPECT_EQ(b.command.State(), StateHoverSelected) << c.name;
  }
}

// The value written is not kept: 1, 2 and 255 all read back as 255.
TEST(CommandWrites, VisibleAnyNonZeroIsOpaqueAndEveryWriteSignals) {
  for (std::uint8_t value : {1, 2, 255}) {
    Button b;
    b.Loaded();
    b.command.SetVisible(value);
    EXPECT_EQ(b.face.opaque, true);
    EXPECT_EQ(b.command.Visible(), 255);
  }
  Button b;
  b.Loaded();
  std::vector<std::string> signalled;
  // Hooked up after Loaded, so only the writes below are counted.
  b.command.PropertyChanged = [&](const std::string& name) { signalled.push_back(name); };
  b.command.SetVisible(0);
  EXPECT_EQ(b.face.opaque, false);
  b.command.SetCaption("設定");
  b.command.SetFont(Font{"IPAPGothic", 12});
  b.command.SetFontColour(0x00FF00);
  // The button is enabled already, yet this write is signalled like the others.
  b.command.SetEnabled(true);
  EXPECT_EQ(signalled, (std::vector<std::string>{"Visible", "Caption", "Font", "FontColour", "Enabled"}));
  EXPECT_EQ(b.face.text, "設定");
  EXPECT_EQ(b.face.font.points, 12);
  EXPECT_EQ(b.face.colour, 0x00FF00u);

  // When the face refuses the colour, the old one stays and no signal goes out, but the style is
  // still applied and paints.
  b.face.failColour = true;
  signalled.clear();
  b.face.Forget();
  b.command.SetFontColour(0x123456);
  EXPECT_TRUE(signalled.empty()) << "a colour that could not be set is not signalled";
  EXPECT_EQ(b.face.painted, std::vector<Skin>{Skin::Normal}) << "ApplyStyle still runs";
  EXPECT_EQ(b.command.FontColour(), 0x00FF00u);
}

// The same ambient font must go to the read and the write, since it is the default that decides
// whether a font is stored.
TEST(CommandPropertyBag, StoresOnlyWhatDiffersFromTheDefaults) {
  const Font ambient{"IPAPGothic", 9.75, 400, false, false, false, 128};
  Button fresh;
  fresh.command.ReadProperties(PropertyBag{}, ambient);
  EXPECT_EQ(fresh.command.Enabled(), -1);
  EXPECT_EQ(fresh.command.Caption(), "Command");
  EXPECT_EQ(fresh.command.GetFont(), ambient) << "no font stored: the host's ambient font";
  EXPECT_EQ(fresh.command.FirstRun(), 1);
  EXPECT_EQ(fresh.command.FontColour(), 0u);
  EXPECT_EQ(fresh.command.Visible(), 255);
  PropertyBag written;
  fresh.command.WriteProperties(written, ambient);
  EXPECT_TRUE(written.values().empty());

  PropertyBag stored;
  const Font bold{"IPAGothic", 12, 700, true, false, false, 128};
  // Each value differs from its default, so all six names end up in the bag. Visible is stored as
  // 0 or 1, while the property reads as 0 or 255.
  stored.Write<std::int32_t>("Enabled", 0, -1);
  stored.Write<std::string>("Caption", "ｷｬﾝｾﾙ", "Command");
  stored.Write<Font>("Font", bold, ambient);
  stored.Write<std::int32_t>("FirstRun", 0, 1);
  stored.Write<std::int32_t>("FontColour", 0xFF, 0);
  stored.Write<std::int32_t>("Visible", 0, 1);
  Button b;
  b.command.ReadProperties(stored, ambient);
  EXPECT_EQ(b.face.text, "ｷｬﾝｾﾙ");
  EXPECT_EQ(b.face.font, bold);
  EXPECT_EQ(b.face.colour, 0xFFu);
  EXPECT_EQ(b.face.opaque, false);
  // Enabled is not read in this half on purpose: that would move FirstRun to 1, the default, and
  // it would be missing from the second bag. The equality below also shows that writing the
  // properties does not advance it.
  EXPECT_EQ(b.command.FirstRun(), 0);
  PropertyBag again;
  b.command.WriteProperties(again, ambient);
  EXPECT_EQ(again.values(), stored.values());

  // The caption "Command" comes back as itself.
  Button plain;
  plain.command.ReadProperties(PropertyBag{}, ambient);
  plain.command.SetCaption("Command");
  PropertyBag plainBag;
  plain.command.WriteProperties(plainBag, ambient);
  EXPECT_FALSE(plainBag.Has("Caption"));
  Button back;
  back.command.ReadProperties(plainBag, ambient);
  EXPECT_EQ(back.command.Caption(), "Command");
}

}  // namespace
}  // namespace veloria
