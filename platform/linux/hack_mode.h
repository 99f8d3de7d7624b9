// Hack mode on X: veloria as an XScreenSaver hack. Hack mode (app/hack_mode) draws into the given
// window (or the screen's virtual root), stretched over its current size; the window's input
// belongs to the daemon, which blanks the screen and runs one copy per screen. SIGTERM or SIGINT,
// the window being destroyed, or the X server going away ends it.
#pragma once

#include "app/linux_start.h"

namespace veloria {

// Returns only when it cannot start (no display, no such window), with the exit status.
int RunHackModeOnX(const LinuxStart& start);

}  // namespace veloria
