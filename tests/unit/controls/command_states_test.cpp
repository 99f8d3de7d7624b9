// The button's states: every transition, what it paints, and when it raises Click.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/unit/controls/button_fixture.h"

namespace veloria {
namespace {

using enum ButtonState;
using testing::Button;

// The two tick events each stand for a cursor position followed by a tick of the hover timer.
enum class Event { MouseMove, TickAway, TickOver, GotFocus, LostFocus, LeftDown, LeftUp, RightUp, MiddleUp };

// The first argument of the mouse events is the button: 1 left, 2 right, 4 middle, and 0 for a
// move with nothing held.
void Raise(Button& b, Event event) {
  switch (event) {
    case Event::MouseMove: b.events().MouseMove(0, 0, 5, 5); break;
    // The cursor is placed before the tick, because the tick is what looks at it. The host window
    // must be known here, or value() throws.
    case Event::TickAway: b.CursorOver(b.face.hostWindow.value()); b.TickHover(); break;
    case Event::TickOver: b.CursorOver(b.face.ownWindow); b.TickHover(); break;
    case Event::GotFocus: b.events().GotFocus(); break;
    case Event::LostFocus: b.events().LostFocus(); break;
    case Event::LeftDown: b.events().MouseDown(1, 0, 5, 5); break;
    case Event::LeftUp: b.events().MouseUp(1, 0, 5, 5); break;
    case Event::RightUp: b.events().MouseUp(2, 0, 5, 5); break;
    case Event::MiddleUp: b.events().MouseUp(4, 0, 5, 5); break;
  }
}

// The list holds only what the event itself paints, in order; an empty one means that nothing may
// be painted.
struct Transition {
  ButtonState from;
  Event event;
  ButtonState to;
  std::vector<Skin> painted;
  int clicks;
};

class Transitions : public ::testing::TestWithParam<Transition> {};

TEST_P(Transitions, ChangeStatePaintAndClickAsTheTableSays) {
  const Transition& t = GetParam();
  Button b;
  // Reaching the starting state takes paints of its own, but none of them remain recorded, as the
  // rows with an empty list require.
  b.Loaded().To(t.from);
  Raise(b, t.event);
  EXPECT_EQ(b.command.State(), t.to);
  EXPECT_EQ(b.face.painted, t.painted);
  EXPECT_EQ(b.clicks, t.clicks);
}

// Some rows are easy to mistake for slips. Focus on a hovered button paints Pressed, and focus on
// one in StateHoverSelected drops it to StateSelected. A left release on a hovered button paints
// Normal yet the state stays StateHover. In StateSelected no release clicks, while in StateNormal
// each one listed does.
INSTANTIATE_TEST_SUITE_P(
    Command, Transitions,
    ::testing::Values(
        Transition{StateNormal, Event::MouseMove, StateHover, {Skin::HighLight}, 0},
        Transition{StateHover, Event::MouseMove, StateHover, {}, 0},
        Transition{StateSelected, Event::MouseMove, StateHoverSelected, {Skin::HighLightSelect}, 0},
        Transition{StateHoverSelected, Event::MouseMove, StateHoverSelected, {}, 0},
        Transition{StateHover, Event::TickAway, StateNormal, {Skin::Normal}, 0},
        Transition{StateHoverSelected, Event::TickAway, StateSelected, {Skin::Selected}, 0},
        Transition{StateNormal, Event::TickAway, StateNormal, {}, 0},
        Transition{StateSelected, Event::TickAway, StateSelected, {}, 0},
        Transition{StateHover, Event::TickOver, StateHover, {}, 0},
        Transition{StateHoverSelected, Event::TickOver, StateHoverSelected, {}, 0},
        Transition{StateHover, Event::GotFocus, StateHoverSelected, {Skin::Pressed}, 0},
        Transition{StateNormal, Event::GotFocus, StateSelected, {Skin::Selected}, 0},
        Transition{StateHoverSelected, Event::GotFocus, StateSelected, {Skin::Selected}, 0},
        Transition{StateHover, Event::LostFocus, StateNormal, {Skin::Normal}, 0},
        Transition{StateSelected, Event::LostFocus, StateNormal, {Skin::Normal}, 0},
        Transition{StateHoverSelected, Event::LostFocus, StateNormal, {Skin::Normal}, 0},
        Transition{StateNormal, Event::LostFocus, StateNormal, {}, 0},
        Transition{StateNormal, Event::LeftDown, StateNormal, {Skin::Pressed}, 0},
        Transition{StateSelected, Event::LeftDown, StateSelected, {Skin::Pressed}, 0},
        Transition{StateHover, Event::LeftUp, StateHover, {Skin::Normal}, 1},
        Transition{StateHoverSelected, Event::LeftUp, StateHoverSelected, {Skin::HighLightSelect}, 1},
        Transition{StateNormal, Event::LeftUp, StateNormal, {}, 1},
        Transition{StateSelected, Event::LeftUp, StateSelected, {}, 0},
        // Right and middle releases click without painting, except on a focused button with the mouse away.
        Transition{StateNormal, Event::RightUp, StateNormal, {}, 1},
        Transition{StateHover, Event::RightUp, StateHover, {}, 1},
        Transition{StateHoverSelected, Event::MiddleUp, StateHoverSelected, {}, 1},
        Transition{StateSelected, Event::RightUp, StateSelected, {}, 0},
        Transition{StateSelected, Event::MiddleUp, StateSelected, {}, 0}));

// Until Initialize the state is StateNone, where a move does nothing, but a release still clicks
// and focus still selects.
TEST(Command, BeforeInitializeMovesChangeNothingAndNoTimerRuns) {
  Button b;
  b.command.ReadProperties(PropertyBag{}, Font{});
  b.face.Forget();
  EXPECT_FALSE(b.command.HoverTimerRunning());
  b.events().MouseMove(0, 0, 1, 1);
  EXPECT_EQ(b.command.State(), StateNone);
  EXPECT_TRUE(b.face.painted.empty());
  b.events().MouseUp(1, 0, 1, 1);
  EXPECT_EQ(b.clicks, 1);
  b.events().GotFocus();
  EXPECT_EQ(b.command.State(), StateSelected);
  // Initialize sets the state to StateNormal even though the button had just been selected, and
  // starts a single timer of 100 ms.
  b.command.Initialize();
  EXPECT_EQ(b.command.State(), StateNormal);
  EXPECT_TRUE(b.command.HoverTimerRunning());
  EXPECT_EQ(b.loop.timers.size(), 1u);
  EXPECT_EQ(b.loop.timers[0]->intervalMs, 100);
}

// The focus arrives between press and release. Pressed is therefore painted twice, once for the
// press and once for the focus on a hovered button, and the release finds StateHoverSelected and
// paints HighLightSelect.
TEST(Command, AClickOnAButtonWithoutFocus) {
  Button b;
  b.Loaded();
  b.events().MouseMove(0, 0, 5, 5);
  b.events().MouseDown(1, 0, 5, 5);
  b.events().GotFocus();
  b.events().MouseUp(1, 0, 5, 5);
  EXPECT_EQ(b.face.painted, (std::vector<Skin>{Skin::HighLight, Skin::Pressed, Skin::Pressed, Skin::HighLightSelect}));
  EXPECT_EQ(b.clicks, 1);
  // Ending the hover takes away only the mouse's half of the state; the focus remains.
  b.CursorOver(0);  // another program's window
  b.TickHover();
  EXPECT_EQ(b.command.State(), StateSelected);
}

// The tick ends the hover although the button is held, and StateSelected is the state in which a
// release raises no click.
TEST(Command, LeavingWhileTheLeftButtonIsHeldRaisesNoClick) {
  Button b;
  b.Loaded().To(StateHoverSelected);
  b.events().MouseDown(1, 0, 5, 5);
  b.CursorOver(0);
  b.TickHover();
  EXPECT_EQ(b.command.State(), StateSelected);
  // The first argument says that the left button is still down, and such a move does not bring the
  // hover back. If it did, the release below would click.
  b.events().MouseMove(1, 0, 5, 5);  // back in, still held
  EXPECT_EQ(b.command.State(), StateSelected);
  b.events().MouseUp(1, 0, 5, 5);
  EXPECT_EQ(b.clicks, 0);
  b.events().MouseMove(0, 0, 5, 5);  // released: the next move brings the hover back
  EXPECT_EQ(b.command.State(), StateHoverSelected);
  // This release clicks without a press before it: the state alone decides.
  b.events().MouseUp(1, 0, 5, 5);
  EXPECT_EQ(b.clicks, 1);
}

// An unknown host window ends the hover even with the cursor over the button's own window, 100. A
// cursor that cannot be read, tested last, ends it as well.
TEST(Command, TheHoverEndsUnlessTheCursorIsOverTheButtonsOwnWindow) {
  struct Case {
    const char* name;
    WindowId under;
    std::optional<WindowId> host;
    ButtonState after;
  };
  for (const Case& c : {Case{"own window", 100, 1, StateHover}, Case{"host form", 1, 1, StateNormal},
                        Case{"elsewhere", 7, 1, StateNormal}, Case{"host unknown", 100, std::nullopt, StateNormal}}) {
    Button b;
    b.Loaded().To(StateHover);
    // Changed only after the hover has begun, so that just the tick sees it.
    b.face.hostWindow = c.host;
    b.CursorOver(c.under);
    b.TickHover();
    EXPECT_EQ(b.command.State(), c.after) << c.name;
  }
  Button unreadable;
  unreadable.Loaded().To(StateHover);
  unreadable.screen.cursor.reset();
  unreadable.TickHover();
  EXPECT_EQ(unreadable.command.State(), StateNormal);
}

// Disabling keeps the state, here StateHover, and freezes it: even a tick with the cursor
// elsewhere does not end the hover.
TEST(Command, ADisabledButtonShowsDisableAndIgnoresMouseAndFocus) {
  Button b;
  b.Loaded().To(StateHover);
  b.command.SetEnabled(false);
  EXPECT_EQ(b.face.painted, std::vector<Skin>{Skin::Disable});
  EXPECT_EQ(b.face.labelEnabled, false);
  EXPECT_EQ(b.command.State(), StateHover);
  b.face.Forget();
  for (Event e : {Event::MouseMove, Event::TickAway, Event::GotFocus, Event::LostFocus, Event::LeftDown, Event::LeftUp,
                  Event::RightUp})
    Raise(b, e);
  EXPECT_EQ(b.command.State(), StateHover);
  EXPECT_TRUE(b.face.painted.empty());
  EXPECT_EQ(b.clicks, 0);

  // Enabling paints Normal and not HighLight, although the state is still StateHover. Picture and
  // state differ until a later event paints.
  b.command.SetEnabled(true);
  EXPECT_EQ(b.face.painted, std::vector<Skin>{Skin::Normal});
  EXPECT_EQ(b.face.labelEnabled, true);
  EXPECT_EQ(b.command.State(), StateHover);
}

// Losing the focus goes straight to StateNormal and not to StateHover, even with the mouse still
// there. Only the next move notices the mouse again.
TEST(Command, LosingTheFocusUnderTheMouseGivesNormalThenTheNextMoveHovers) {
  Button b;
  b.Loaded().To(StateHoverSelected);
  b.events().LostFocus();
  EXPECT_EQ(b.command.State(), StateNormal);
  EXPECT_EQ(b.face.painted, std::vector<Skin>{Skin::Normal});
  b.events().MouseMove(0, 0, 5, 5);
  EXPECT_EQ(b.command.State(), StateHover);
}

}  // namespace
}  // namespace veloria
