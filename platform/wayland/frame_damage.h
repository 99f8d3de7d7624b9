// What changed on a surface from the frame committed last to the one drawn since, for
// wl_surface.damage_buffer. A pixel differs between two frames only where one of them is lit (not
// black), so each band of rows keeps the span of its lit columns, as the stretch that wrote the
// frame tells them; the spans of both frames bound every changed pixel.
#pragma once

#include <vector>

#include "core/image_stretch.h"

namespace veloria {

struct DamageRect {
  int x, y, width, height;
};

class FrameDamage {
 public:
  static constexpr int kBandRows = 24;  // surface rows a band

  // The frame just stretched into the buffer that goes next, as its rows' lit spans tell it. It
  // replaces a frame drawn before and not committed.
  void Drawn(const StretchedRows& frame);
  // The frame drawn last goes to the compositor: the rectangles that may differ from what it
  // showed before; the whole frame when that is not known (the first frame, another size, or
  // something other than a frame shown since).
  const std::vector<DamageRect>& Committed();
  // Something other than a frame went to the compositor.
  void Forget() { shownKnown_ = false; }

 private:
  struct Span {
    int first, end;  // the lit columns' span; first >= end where none is
  };
  struct Spans {
    int width = 0, height = 0;
    std::vector<Span> bands;
  };

  Spans drawn_, shown_;
  bool shownKnown_ = false;
  std::vector<DamageRect> rects_;
};

}  // namespace veloria
