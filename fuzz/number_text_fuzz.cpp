// Numbers read from text: the settings values, the preview handle, the dialog's repeat track.
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "core/number_text.h"

using namespace veloria;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const std::optional<double> number = ParseNumber(text)) {
    // Nothing comes back for a value without a result in 16 bits. Otherwise whole <= number <
    // whole + 1 must hold: -2.5 has to give -3.
    if (const std::optional<std::int16_t> whole = FloorTo<std::int16_t>(*number))
      if (*whole > *number || *whole + 1 <= *number) std::abort();
  }
  const double leading = LeadingNumber(text);
  if (std::isnan(leading)) std::abort();
  // Infinity is allowed but skipped, because infinity minus infinity is NaN.
  if (std::isfinite(leading)) {
    const double rounded = RoundHalfEven(leading);
    // A distance of exactly 0.5 is legal, as when 2.5 becomes 2.
    if (std::fabs(rounded - leading) > 0.5 || rounded != std::floor(rounded)) std::abort();
    if (const std::optional<std::int32_t> handle = RoundHalfEvenTo<std::int32_t>(leading))
      if (static_cast<double>(*handle) != rounded) std::abort();
  }
  return 0;
}
