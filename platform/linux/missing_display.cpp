/*
 * Turns the display variables of the environment into one line on standard error. A start that
 * only X can serve enters through ReportXOnlyModeWithoutX, which hands over to
 * ReportMissingDisplay as soon as DISPLAY names a display. Both only print: the exit status stays
 * with the caller.
 */
#include "platform/linux/missing_display.h"

#include <cstdio>
#include <cstdlib>

namespace veloria {
namespace {

// A variable set to the empty string counts as unset, so an empty DISPLAY gives the "is not set"
// wording.
const char* NonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

void ReportMissingDisplay(DisplaysTried tried) {
  const char* x = NonEmptyVariable("DISPLAY");
  // Stays null for a start that tried X alone, so the line names no Wayland display that was not
  // tried.
  const char* wayland = tried == DisplaysTried::XOrWayland ? NonEmptyVariable("WAYLAND_DISPLAY") : nullptr;
  if (x && wayland)
    std::fprintf(stderr, "veloria: cannot open display \"%s\" nor Wayland display \"%s\"\n", x, wayland);
  else if (x)
    std::fprintf(stderr, "veloria: cannot open display \"%s\"\n", x);
  else if (wayland)
    std::fprintf(stderr, "veloria: cannot open Wayland display \"%s\"\n", wayland);
  else if (tried == DisplaysTried::XOrWayland)
    std::fprintf(stderr, "veloria: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
  else
    std::fprintf(stderr, "veloria: cannot open a display: DISPLAY is not set\n");
}

void ReportXOnlyModeWithoutX(XOnlyMode mode) {
  // An X display named but out of reach is told as for any other start.
  if (NonEmptyVariable("DISPLAY")) return ReportMissingDisplay(DisplaysTried::X);
  const char* what = mode == XOnlyMode::Hack ? "hack mode draws into the screensaver daemon's X window"
                                             : "the preview (/p) draws inside another program's X window";
  // The reason is added only when WAYLAND_DISPLAY names something; otherwise the line ends after
  // "is not set".
  const char* why = !NonEmptyVariable("WAYLAND_DISPLAY") ? ""
                    : mode == XOnlyMode::Hack       ? " (Wayland has no such daemon window)"
                                                    : " (on Wayland no program draws in another's windows)";
  std::fprintf(stderr, "veloria: %s and needs an X display, but DISPLAY is not set%s\n", what, why);
}

}  // namespace veloria
