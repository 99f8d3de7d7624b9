// The null platform's screen: the cursor, the window under it and the zoom animation, as a test sets
// and reads them.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/screen.h"

namespace veloria {

// Queries answer from the fields; animations and pointers are only appended to lists and change no
// other state.
class NullScreen final : public Screen {
 public:
  struct Animation {
    WindowId window;
    int kind;
    ScreenRect from, to;
  };

  // Empty stands for a cursor position that cannot be read.
  std::optional<ScreenPoint> cursor = ScreenPoint{0, 0};
  WindowId windowUnderCursor = 0;
  std::map<WindowId, ScreenRect> windowRects;
  ScreenSize size{1280, 720};
  std::vector<Animation> animations;
  std::vector<ScreenPointer> pointers;
  int cursorQueries = 0;

  std::optional<ScreenPoint> CursorPos() override {
    // Counted even when there is no position to give.
    ++cursorQueries;
    return cursor;
  }
  // Only the cursor's exact point has a window: with the cursor at 0,0, asking for 1,0 gives 0, as
  // does any point while the cursor is empty.
  WindowId WindowFromPoint(ScreenPoint point) override { return cursor && point == *cursor ? windowUnderCursor : 0; }
  std::optional<ScreenRect> WindowRect(WindowId window) override {
    const auto found = windowRects.find(window);
    // A window without an entry has no rectangle, which differs from an empty one.
    if (found == windowRects.end()) return std::nullopt;
    return found->second;
  }
  ScreenSize Size() override { return size; }
  void DrawAnimatedRects(WindowId window, int kind, const ScreenRect& from, const ScreenRect& to) override {
    animations.push_back({window, kind, from, to});
  }
  void SetPointer(ScreenPointer pointer) override { pointers.push_back(pointer); }
};

}  // namespace veloria
