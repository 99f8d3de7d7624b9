// The pointer as the buttons of one form see it at their 100 ms hover ticks: one question to the
// platform (cursor position, then the window under it) serves every button's tick of the same
// round, so a form with three buttons asks once per tick instead of three times.
#pragma once

#include <vector>

#include "platform/screen.h"

namespace veloria {

class HoverPointer {
 public:
  explicit HoverPointer(Screen& screen) : screen_(screen) {}

  // The window under the cursor for the asking button's tick. The platform is asked again when
  // this button has already seen the last answer, or when a mouse move came since.
  WindowId WindowUnderCursor(const void* asker);
  // A mouse move over one of the buttons: the pointer is somewhere new.
  void Moved() { seenBy_.clear(); }

 private:
  Screen& screen_;
  WindowId under_ = 0;
  std::vector<const void*> seenBy_;  // the buttons that have had the last answer; empty: none yet
};

}  // namespace veloria
