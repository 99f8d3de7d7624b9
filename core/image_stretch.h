// An image stretched to another size with bilinear filtering, sampled at the target pixels'
// centres, the edges held: what a GL stretch of a frame with linear filtering gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/image.h"

namespace veloria {

// The columns from `first` up to `end` of one row; both 0 where there are none.
struct ColumnSpan {
  int first = 0, end = 0;
  bool Empty() const { return first >= end; }
};

// A rectangle of a target's pixels; empty where width or height is 0.
struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
};

// What a target of the stretch holds, row by row: the span of each row's pixels that may be lit
// (not black). Unknown until a picture is stretched into the target in whole; whatever else
// writes into the target must make it unknown again (Forget).
class StretchedRows {
 public:
  void Forget() { known_ = false; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<ColumnSpan>& rows() const { return rows_; }

 private:
  friend class Stretcher;
  bool known_ = false;
  int width_ = 0, height_ = 0;
  std::uint32_t opaque_ = 0;
  std::vector<ColumnSpan> rows_;
};

// Stretches one picture after another from one size to another, weights in 1/256, the sum of the
// four weighted neighbours rounded to the nearest value once. What depends on the sizes alone (the
// neighbours and weights of each column and row) is worked out when they change, and the row
// buffers are kept, so that a frame after the first allocates nothing.
class Stretcher {
 public:
  // With AVX2 where the processor has it, unless avx2 is false; the pixels are the same either way.
  explicit Stretcher(bool avx2 = true);
  // Into rows of words 0x00RRGGBB, width x height of them, the rows `stride` words apart.
  void ToWords(const Image& source, int width, int height, std::uint32_t* words, std::ptrdiff_t stride);
  // As ToWords, every word ORed with `opaque` (the top byte that a target may read as alpha),
  // into a target that holds what `held` tells: only the rows whose source rows are lit, or that
  // are lit in the target, are written (their lit columns stretched, the rest made black), so
  // that the target ends as a whole stretch would leave it; `held` then tells of the new picture.
  // Returns the box of the pixels written: outside it the target is as it was.
  PixelBox ToWordsWhereLit(const Image& source, int width, int height, std::uint32_t* words, std::ptrdiff_t stride,
                           StretchedRows& held, std::uint32_t opaque = 0);
  // Into target, whose size is the one wanted.
  void ToImage(const Image& source, Image& target);

 private:
  // Two neighbours on a source line and the weight of the second in 1/256 (0 to 256). The second
  // is the first's successor wherever the line has two pixels, so the pair can be read at once.
  struct Tap {
    int first, second;
    int weight;
  };
  static std::vector<Tap> Taps(int target, int source);

  bool Begin(const Image& source, int width, int height);
  void ShuffleColumns();
  // The target columns that a source row's columns reach.
  ColumnSpan TargetColumns(ColumnSpan source) const;
  // Row y's columns in `span`; of each source row only its columns in spreadColumns_ are spread.
  void Row(const Image& source, int y, std::uint32_t* out, ColumnSpan span, std::uint32_t opaque);
  const std::int16_t* Spread(const Image& source, int row, int other);
  // The source row stretched across over (at least) the columns wanted; returns those spread.
  ColumnSpan SpreadRow(const std::uint8_t* from, std::int16_t* to, ColumnSpan wanted) const;

  int sourceWidth_ = 0, sourceHeight_ = 0, width_ = 0, height_ = 0;
  std::vector<Tap> columns_, rows_;
  // For each source column s (0 to the width): the first target column whose second neighbour is
  // at s or after, and the first whose first neighbour is.
  std::vector<int> secondFrom_, firstFrom_;
  std::vector<std::int16_t> columnWeights_;  // for each column: its weights as the pair is read
  int pairedColumns_ = 0;                    // the leading columns whose pair is read with room to spare
  // For AVX2, the columns four at a time: 16 source bytes from a window, shuffled into each
  // column's first and second pixels (16-bit lanes, as spread_), weighted by the second's weights.
  std::vector<std::int32_t> windows_;
  std::vector<std::uint8_t> shuffles_;       // 32 for four columns: their first pixels'
  std::vector<std::int16_t> secondWeights_;  // 16 for four columns
  int shuffledColumns_ = 0;                  // the leading columns read so (a multiple of 4)
  bool avx2_ = false;
  // Source rows stretched across, 4 lanes a pixel (blue, green, red, none), less 32768: only the
  // columns of spreadDone_ are that row's own, the rest hold black (all -32768).
  std::vector<std::int16_t> spread_[2];
  int spreadRow_[2] = {-1, -1};
  ColumnSpan spreadDone_[2];
  std::vector<ColumnSpan> spreadColumns_;  // for each source row, the target columns it may light
  std::vector<std::uint32_t> line_;  // one row of words on its way to an image
};

}  // namespace veloria
