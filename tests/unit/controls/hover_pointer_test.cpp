// The buttons of a form share one pointer question per hover tick, and a mouse move makes the next
// tick ask again, so no button decides on a pointer older than the last move.
#include <gtest/gtest.h>

#include <array>

#include "controls/command.h"
#include "controls/hover_pointer.h"
#include "platform/null/null_button_face.h"
#include "platform/null/null_screen.h"
#include "tests/fakes/fake_event_loop.h"

namespace veloria {
namespace {

using testing::FakeEventLoop;

struct ThreeButtons {
  NullScreen screen;
  FakeEventLoop loop;
  HoverPointer pointer{screen};
  std::array<NullButtonFace, 3> faces{NullButtonFace(29, 21, 100), NullButtonFace(81, 25, 101),
                                      NullButtonFace(81, 25, 102)};
  std::array<Command, 3> buttons{Command(faces[0], pointer, loop), Command(faces[1], pointer, loop),
                                 Command(faces[2], pointer, loop)};
  ThreeButtons() {
    for (Command& button : buttons) {
      button.ReadProperties(PropertyBag{}, Font{"IPAPGothic"});
      button.Initialize();
    }
  }
};

TEST(HoverPointer, OneQuestionPerTickForAllTheButtons) {
  ThreeButtons form;
  form.screen.windowUnderCursor = 101;
  for (NullButtonFace& face : form.faces) face.events->MouseMove(0, 0, 10, 10);  // each hovering
  for (int tick = 1; tick <= 5; ++tick) {
    ASSERT_EQ(form.loop.Tick(100), 3);
    EXPECT_EQ(form.screen.cursorQueries, tick);
  }
  EXPECT_EQ(form.buttons[1].State(), ButtonState::StateHover);
  EXPECT_EQ(form.buttons[0].State(), ButtonState::StateNormal);
}

// Without a hover the ticks have nothing to end: the idle dialog asks nothing.
TEST(HoverPointer, NoButtonHoveringNoQuestion) {
  ThreeButtons form;
  form.faces[2].events->GotFocus();
  for (int tick = 0; tick < 5; ++tick) form.loop.Tick(100);
  EXPECT_EQ(form.screen.cursorQueries, 0);
}

TEST(HoverPointer, AMoveBetweenTwoButtonsTicksMakesTheNextTickAskAgain) {
  ThreeButtons form;
  form.screen.windowUnderCursor = 1;  // the form
  EXPECT_EQ(form.pointer.WindowUnderCursor(&form.buttons[0]), 1u);
  // The pointer comes onto the second button before its tick of the same round.
  form.screen.windowUnderCursor = 101;
  form.faces[1].events->MouseMove(0, 0, 10, 10);
  ASSERT_EQ(form.buttons[1].State(), ButtonState::StateHover);
  form.loop.Tick(100);
  EXPECT_EQ(form.buttons[1].State(), ButtonState::StateHover) << "left on a pointer from before the move";
  EXPECT_EQ(form.screen.cursorQueries, 2);
}

TEST(HoverPointer, AButtonThatHasSeenTheAnswerAsksAgain) {
  ThreeButtons form;
  form.pointer.WindowUnderCursor(&form.buttons[0]);
  form.pointer.WindowUnderCursor(&form.buttons[1]);
  form.pointer.WindowUnderCursor(&form.buttons[0]);
  EXPECT_EQ(form.screen.cursorQueries, 2);
}

}  // namespace
}  // namespace veloria
