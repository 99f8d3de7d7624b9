#include "platform/linux/missing_display.h"

#include <cstdio>
#include <cstdlib>

namespace veloria {

void ReportMissingDisplay() {
  const char* display = std::getenv("DISPLAY");
  if (display && *display)
    std::fprintf(stderr, "veloria: cannot open display \"%s\"\n", display);
  else
    std::fprintf(stderr, "veloria: cannot open a display: DISPLAY is not set\n");
}

}  // namespace veloria
