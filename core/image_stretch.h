// An image stretched to another size with bilinear filtering, sampled at the target pixels'
// centres, the edges held: what a GL stretch of a frame with linear filtering gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/image.h"

namespace veloria {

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
  void Row(const Image& source, int y, std::uint32_t* out);
  const std::int16_t* Spread(const Image& source, int row, int other);
  void SpreadRow(const std::uint8_t* from, std::int16_t* to) const;

  int sourceWidth_ = 0, sourceHeight_ = 0, width_ = 0, height_ = 0;
  std::vector<Tap> columns_, rows_;
  std::vector<std::int16_t> columnWeights_;  // for each column: its weights as the pair is read
  int pairedColumns_ = 0;                    // the leading columns whose pair is read with room to spare
  // For AVX2, the columns four at a time: 16 source bytes from a window, shuffled into each
  // column's first and second pixels (16-bit lanes, as spread_), weighted by the second's weights.
  std::vector<std::int32_t> windows_;
  std::vector<std::uint8_t> shuffles_;       // 32 for four columns: their first pixels'
  std::vector<std::int16_t> secondWeights_;  // 16 for four columns
  int shuffledColumns_ = 0;                  // the leading columns read so (a multiple of 4)
  bool avx2_ = false;
  // Source rows stretched across, 4 lanes a pixel (blue, green, red, none), less 32768.
  std::vector<std::int16_t> spread_[2];
  int spreadRow_[2] = {-1, -1};
  std::vector<std::uint32_t> line_;  // one row of words on its way to an image
};

}  // namespace veloria
