// Texel bytes times the vertex colour, added onto the frame: the inner loop of every kept draw.
#pragma once

#include <cstdint>

namespace veloria::soft {

struct KeptRow;

// Pixels first to last of a row; last < first: none.
struct RowSpan {
  int first, last;
};

// Texel byte x vertex colour, made a byte as the frame holds it: a table for each frame channel
// (red, green, blue), filled once a draw. The colour is held to 0 to 1, as lighting leaves it.
class Modulation {
 public:
  explicit Modulation(const float (&colour)[3]);
  std::uint8_t Source(std::uint8_t texel, int channel) const { return table_[channel][texel]; }
  // Adds the modulated texels (red, green, blue bytes) onto as many frame pixels, saturating. The
  // texels may be read up to kTexelSlack bytes past their end, and the frame's room pixels from
  // pixels (room >= count, all in the row being drawn) read and written again unchanged, so that
  // the last pixels go through a whole step without copies of the frame.
  static constexpr int kTexelSlack = 48;
  void AddOnto(std::uint8_t* pixels, const std::uint8_t* texels, int count, int room) const;
  // The same for count rows of a frame width pixels wide, from the row at frame on: row k adds
  // rows[k]'s pixels from texels + rows[k].offset on (with the slack after the last row's). The
  // frame's pixels outside the spans may be read and written again unchanged, each in its own row.
  // touched (if not null): span k is widened to hold row k's pixels.
  void AddRows(std::uint8_t* frame, int width, const KeptRow* rows, int count, const std::uint8_t* texels,
               RowSpan* touched) const;

  // What the vector steps multiply by. Where every channel's table is (mulhi(texel x 256,
  // multiplier) + rounding) / 256 in 16-bit lanes, integer: those two for the texels' even bytes
  // ([0]) and odd bytes ([1]), word i for the channel of byte 2 i (+ 1), long enough for a step of
  // 16 words from any of the first three on; else the colour in floats, as the table was made.
  struct Factors {
    static constexpr int kPattern = 18;
    bool integer = false;
    std::uint16_t multiplier[2][kPattern], rounding[2][kPattern];
    float colour[3];
  };

 private:
  Factors factors_;
  std::uint8_t table_[3][256];
};

}  // namespace veloria::soft
