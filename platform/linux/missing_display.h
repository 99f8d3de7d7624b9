// The one line that a start which needs a screen prints when it cannot reach one.
#pragma once

namespace veloria {

// What the start could have shown its windows on: X ($DISPLAY) alone, or, through GTK, X or
// Wayland ($WAYLAND_DISPLAY).
enum class DisplaysTried { X, XOrWayland };

// On standard error: the display that could not be opened, or which variable is not set.
void ReportMissingDisplay(DisplaysTried tried = DisplaysTried::X);

// The modes that draw into an X window another program made, which have no meaning elsewhere.
enum class XOnlyMode { Hack, Preview };

// On standard error, one line: the mode needs an X display, and which one could not be opened or
// that none is set (and, on Wayland, why it has no meaning there).
void ReportXOnlyModeWithoutX(XOnlyMode mode);

}  // namespace veloria
