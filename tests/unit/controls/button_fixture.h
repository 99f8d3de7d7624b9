// A button on a fake painter, with fake timers and a fake cursor, brought to a chosen state.
#pragma once

#include <gtest/gtest.h>

#include "controls/command.h"
#include "platform/null/null_button_face.h"
#include "platform/null/null_screen.h"
#include "tests/fakes/fake_event_loop.h"

namespace veloria::testing {

struct Button {
  NullButtonFace face;
  NullScreen screen;
  FakeEventLoop loop;
  HoverPointer pointer{screen};
  Command command{face, pointer, loop};
  int clicks = 0;

  explicit Button(int widthPixels = 81, int heightPixels = 25) : face(widthPixels, heightPixels) {
    command.Click = [this] { ++clicks; };
  }

  // As the dialog's buttons are loaded: stored design read, resized, then Initialize.
  Button& Loaded() {
    command.ReadProperties(PropertyBag{}, Font{"IPAPGothic"});
    command.Resize();
    command.Initialize();
    face.Forget();
    return *this;
  }

  Button& To(ButtonState state) {
    using enum ButtonState;
    switch (state) {
      case StateNone:
      case StateNormal: break;
      case StateHover: events().MouseMove(0, 0, 10, 10); break;
      case StateSelected: events().GotFocus(); break;
      case StateHoverSelected:
        events().MouseMove(0, 0, 10, 10);
        events().GotFocus();
        break;
    }
    EXPECT_EQ(command.State(), state);
    face.Forget();
    return *this;
  }

  // The toolkit's events as the face hands them to its button.
  ButtonEvents& events() { return *face.events; }

  void CursorOver(WindowId window) { screen.windowUnderCursor = window; }
  void TickHover() { loop.Tick(100); }
};

}  // namespace veloria::testing
