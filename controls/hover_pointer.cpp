/*
 * Answers buttons from one cached cursor lookup, with seenBy_ deciding when it is stale.
 */
#include "controls/hover_pointer.h"

#include <algorithm>
#include <optional>

namespace veloria {

WindowId HoverPointer::WindowUnderCursor(const void* asker) {
  if (seenBy_.empty() || std::find(seenBy_.begin(), seenBy_.end(), asker) != seenBy_.end()) {
    // A failed cursor read answers 0, not the earlier window.
    under_ = 0;
    if (const std::optional<ScreenPoint> cursor = screen_.CursorPos()) under_ = screen_.WindowFromPoint(*cursor);
    seenBy_.clear();
  }
  seenBy_.push_back(asker);
  return under_;
}

}  // namespace veloria
