// Which output shows the screensaver's windows: the one named by $VELORIA_OUTPUT where the
// compositor lists it, else the first the compositor listed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace veloria {

// names: the outputs' names in the compositor's order (an output not yet named has an empty one);
// wanted: $VELORIA_OUTPUT, null when unset. The index of the chosen output; 0 when names is empty.
std::size_t ChooseOutput(const std::vector<std::string>& names, const char* wanted);

}  // namespace veloria
