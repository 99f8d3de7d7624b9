// The dialog's opening and closing zoom, in the main module Veloria_B1: a caption zoom between
// the point where the cursor stood at the dialog's load and the window's rectangle.
#pragma once

#include <cstdint>

#include "platform/screen.h"

namespace veloria::Veloria_B1 {

struct ZoomPoint {
  std::int16_t x = 0, y = 0;
  friend bool operator==(const ZoomPoint&, const ZoomPoint&) = default;
};

// Set once per dialog load; keeps its value after the dialog is gone.
extern ZoomPoint ZoomOrigin;

// The cursor's position, each coordinate cut to its low 16 bits; (0, 0) when it cannot be read.
void SaveZoomOrigin(Screen& screen);
void ZoomOpen(Screen& screen, WindowId window);
void ZoomClose(Screen& screen, WindowId window);

}  // namespace veloria::Veloria_B1
