/*
 * Finds the first output whose name matches exactly; a null, empty or unlisted name falls back to
 * index 0.
 */
#include "platform/wayland/output_choice.h"

#include <algorithm>
#include <string_view>

namespace veloria {

std::size_t ChooseOutput(const std::vector<std::string>& names, const char* wanted) {
  if (!wanted || !*wanted) return 0;
  const auto named = std::find(names.begin(), names.end(), std::string_view(wanted));
  return named == names.end() ? 0 : static_cast<std::size_t>(named - names.begin());
}

}  // namespace veloria
