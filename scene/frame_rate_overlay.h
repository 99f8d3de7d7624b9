// The frames per second in a corner of the lights, as XScreenSaver's hacks show them with -fps:
// a wrapper of the DirectX 8 root whose devices draw the rate, white on a black box in the bottom
// left corner of the frame, just before each Present, and then give back every state that the
// scene had set. The scene itself knows nothing of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/d3d8.h"

namespace veloria {

class Clock;

// Frames presented per second, over spans of at least one second; none before the first span.
class FrameRateCounter {
 public:
  void Presented(std::uint32_t tickCount);
  std::optional<double> PerSecond() const { return perSecond_; }

 private:
  bool started_ = false;
  std::uint32_t spanStart_ = 0;
  std::uint32_t frames_ = 0;
  std::optional<double> perSecond_;
};

// "FPS: 47.5": one decimal, at most 9999.9.
std::string FrameRateText(double perSecond);

// The text's box in the back buffer's pixels: its glyphs are 3 x 5 pixels of a font of our own,
// each scaled kFrameRateScale times, in cells of 5 x 7 (blank around the glyph).
inline constexpr int kFrameRateScale = 3;
inline constexpr int kFrameRateCellWidth = 5 * kFrameRateScale, kFrameRateCellHeight = 7 * kFrameRateScale;
// Whether the font's glyph for character c has its pixel (column 0 to 2, row 0 to 4, top down)
// set; characters outside "0123456789.FPS: " are blank.
bool FrameRateGlyphPixel(char c, int column, int row);

// The root whose devices draw the frame rate; the clock times the frames.
std::shared_ptr<d3d::DirectX8> WithFrameRate(std::shared_ptr<d3d::DirectX8> root, Clock& clock);

}  // namespace veloria
