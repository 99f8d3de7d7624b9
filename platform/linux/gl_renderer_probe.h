// The GL renderer of a display, found out in a helper process: the program itself, started again
// with a hidden option. Loading a GL driver costs tens of megabytes that stay after its context
// has gone, and a driver may crash when the X server goes away while it asks about GLX; the
// helper takes both, so that the process that draws with the software device never loads GL.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace veloria {

// The hidden option: "veloria --report-gl-renderer DISPLAY".
inline constexpr char kReportGlRendererOption[] = "--report-gl-renderer";

// Starts the helper on that display and waits for its line, at most for the time. Nothing when
// the helper cannot start, fails, dies or is late (it is then killed); an empty text when the
// display has no GL 3.3 core context.
std::optional<std::string> ProbeGlRenderer(const std::string& displayName, std::chrono::milliseconds timeout);

// The helper's side: the GL_RENDERER of displayName on standard output, one line (empty without a
// GL 3.3 core context), then the process ends with status 0; without the display, with status 1.
[[noreturn]] void ReportGlRenderer(const char* displayName);

}  // namespace veloria
