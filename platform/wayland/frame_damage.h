// What changed on a surface from the frame committed last to the one drawn since, for
// wl_surface.damage_buffer. A pixel differs between two frames only where one of them is lit (not
// black), so each band of the source's rows keeps the span of its lit columns; the spans of both
// frames, widened by the reach of the stretch's bilinear taps, bound every changed pixel.
#pragma once

#include <vector>

#include "core/image.h"

namespace veloria {

struct DamageRect {
  int x, y, width, height;
};

class FrameDamage {
 public:
  static constexpr int kBandRows = 16;  // source rows a band

  // The frame drawn into the buffer that goes next; it replaces one drawn before and not committed.
  void Drawn(const Image& frame);
  // The frame drawn last goes to the compositor stretched to width x height: the rectangles of the
  // surface that may differ from what it showed before. The whole surface when that is not known
  // (the first frame, another size, or something other than a frame shown since).
  const std::vector<DamageRect>& Committed(int width, int height);
  // Something other than a frame went to the compositor.
  void Forget() { shownKnown_ = false; }

 private:
  struct Span {
    int first, last;  // the lit columns; first > last where none is
  };
  struct Spans {
    int sourceWidth = 0, sourceHeight = 0;
    std::vector<Span> bands;
  };

  Spans drawn_, shown_;
  bool shownKnown_ = false;
  int shownWidth_ = 0, shownHeight_ = 0;
  std::vector<DamageRect> rects_;
};

}  // namespace veloria
