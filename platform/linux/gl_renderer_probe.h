// The GL renderer of a display, found out in a helper process: the program itself, started again
// with a hidden option. Loading a GL driver costs tens of megabytes that stay after its context
// has gone, and a driver may crash when the X server goes away while it asks about GLX; the
// helper takes both, so that the process that draws with the software device never loads GL.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace veloria {

// The hidden options: "veloria --report-gl-renderer DISPLAY" for an X display, and
// "veloria --report-wayland-gl-renderer WAYLAND_DISPLAY" for a Wayland compositor.
inline constexpr char kReportGlRendererOption[] = "--report-gl-renderer";
inline constexpr char kReportWaylandGlRendererOption[] = "--report-wayland-gl-renderer";

// Starts the helper with the option on that display and waits for its line, at most for the time.
// Nothing when the helper cannot start, fails, dies or is late (it is then killed); an empty text
// when the display has no GL 3.3 core context.
std::optional<std::string> ProbeGlRenderer(const std::string& displayName, std::chrono::milliseconds timeout,
                                           const char* option = kReportGlRendererOption);

// The helper's side: the GL_RENDERER of displayName on standard output, one line (empty without a
// GL 3.3 core context), then the process ends with status 0; without the display, with status 1.
[[noreturn]] void ReportGlRenderer(const char* displayName);
// The same for a Wayland compositor, through EGL on its display.
[[noreturn]] void ReportWaylandGlRenderer(const char* displayName);

}  // namespace veloria
