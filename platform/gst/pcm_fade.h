// A fade of raw sound to silence, applied piece by piece as a feed writes its frames: a raised
// cosine, so that a stop or a jump is heard as a short fade rather than a click.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gst/pcm_source.h"

namespace veloria::gst {

// How long a stop, a jump or the end of the sound takes to fade out.
constexpr int kFadeOutPerSecond = 33;  // about 30 ms

class FadeOut {
 public:
  explicit FadeOut(const PcmFormat& format) : format_(format) {}

  // A fade over about 30 ms begins with the next frame given to Apply.
  void Begin();
  bool Running() const { return length_ > 0; }

  // Fades the frames in place up to the end of the fade: the number of frames it took, fewer than
  // given when the fade ended inside them (the rest is not touched). The fade is over then.
  std::size_t Apply(std::span<std::uint8_t> frames);

 private:
  const PcmFormat format_;
  std::uint64_t length_ = 0;  // frames of the running fade; 0 while none runs
  std::uint64_t done_ = 0;
};

}  // namespace veloria::gst
