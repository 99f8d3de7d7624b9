/*
 * Scales raw samples down to silence along half a cosine wave. Begin sets the length in frames,
 * and each Apply carries on where the last one stopped, so the curve runs smoothly across pieces
 * of any size. Once the last frame is faded, no fade runs until the next Begin.
 */
#include "platform/gst/pcm_fade.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veloria::gst {
namespace {

// One sample of bytes width (little-endian, signed, or unsigned around 128 for U8) times gain.
void Scale(std::uint8_t* sample, int width, bool unsignedBytes, double gain) {
  std::int64_t value = 0;
  if (unsignedBytes) {
    value = static_cast<std::int64_t>(sample[0]) - 128;
  } else {
    std::uint64_t bits = 0;
    for (int i = 0; i < width; ++i) bits |= static_cast<std::uint64_t>(sample[i]) << (8 * i);
    const std::uint64_t sign = std::uint64_t{1} << (8 * width - 1);
    // Flipping the sign bit and subtracting it extends the sign: for 16 bits, 0xFFFF becomes
    // 0x7FFF, and less 0x8000 that is -1.
    value = static_cast<std::int64_t>(bits ^ sign) - static_cast<std::int64_t>(sign);
  }
  value = std::llround(static_cast<double>(value) * gain);
  if (unsignedBytes) {
    sample[0] = static_cast<std::uint8_t>(value + 128);
    return;
  }
  for (int i = 0; i < width; ++i) sample[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
}

}  // namespace

void FadeOut::Begin() {
  length_ = static_cast<std::uint64_t>(std::max(1, format_.rate / kFadeOutPerSecond));
  done_ = 0;
}

std::size_t FadeOut::Apply(std::span<std::uint8_t> frames) {
  if (!Running() || format_.channels <= 0) return 0;
  const auto frameBytes = static_cast<std::size_t>(format_.frameBytes);
  const int width = format_.frameBytes / format_.channels;
  const bool unsignedBytes = format_.format == "U8";
  const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(frames.size() / frameBytes, length_ - done_));
  for (std::size_t frame = 0; frame < count; ++frame) {
    // The + 1 brings the last frame's gain down to 0: at 44100 Hz the fade is 1336 frames long,
    // and frame 1335 gets cos(pi) = -1.
    const double gain = 0.5 + 0.5 * std::cos(std::numbers::pi * static_cast<double>(done_ + frame + 1) /
                                             static_cast<double>(length_));
    for (int channel = 0; channel < format_.channels; ++channel)
      Scale(frames.data() + frame * frameBytes + static_cast<std::size_t>(channel * width), width, unsignedBytes, gain);
  }
  done_ += count;
  if (done_ >= length_) length_ = 0;
  return count;
}

}  // namespace veloria::gst
