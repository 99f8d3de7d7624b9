// Hack mode: veloria as an XScreenSaver hack. The scene window's light scene and frame loop draw
// into the given window (or the root window), stretched over its current size, with the music of
// the settings. No window of its own, no cursor change, no grab, no intro, no single-instance
// test: the daemon blanks the screen, owns the input and runs one copy per screen. SIGTERM or
// SIGINT, the window going away, or the X server going away, stops the music, removes the sprite
// file and ends it.
#pragma once

#include "app/linux_start.h"

namespace veloria {

// Returns only when it cannot start (no display, no such window), with the exit status.
int RunHackMode(const LinuxStart& start);

}  // namespace veloria
