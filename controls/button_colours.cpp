/*
 * Parses a colour text into a gradient vertex, keeping the three channels aside until all have
 * parsed so that a failure changes nothing.
 */
#include "controls/button_colours.h"

#include <charconv>
#include <cstdint>

namespace veloria {

void SetVertexColour(GradientVertex& vertex, std::string_view text) {
  if (!text.starts_with("&H") || text.size() != 8) return;
  std::uint16_t channels[3];
  for (int i = 0; i < 3; ++i) {
    const char* first = text.data() + 2 + 2 * i;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(first, first + 2, value, 16);
    if (error != std::errc() || end != first + 2) return;
    // The pair "C6" gives 0xC6, stored as 0xC600.
    channels[i] = static_cast<std::uint16_t>(value << 8);
  }
  vertex.red = channels[0];
  vertex.green = channels[1];
  vertex.blue = channels[2];
}

}  // namespace veloria
