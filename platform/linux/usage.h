// The text of "veloria --help".
#pragma once

namespace veloria {

// Holds the help text that main writes to standard output before returning 0. It is a raw string,
// so line breaks and leading spaces are printed as typed, and the columns are kept aligned by
// hand. fputs adds no newline: the line break before the closing delimiter ends the output. fputs
// also does no formatting, so a percent sign would need no doubling here. Nothing ties the text to
// the code that reads the options, so a change to an option, or to a limit such as the 1 to 15
// lights, has to be repeated here.
inline constexpr char kUsage[] = R"(Usage: veloria [/s | /c | /p WINDOW]
       veloria -root | -window-id WINDOW [-lights N] [-fps]   (as an XScreenSaver hack)
       veloria --help | --version

A light-trail screensaver.

The screensaver command line of Windows:
  /s            the screensaver: the desktop cracks and slides apart, then the lights;
                any key or mouse button ends it (no arguments: the same, cursor shown)
  /c            the settings dialog (music, number of lights)
  /p WINDOW     the preview picture inside the X window WINDOW (decimal or 0x hex)

As an XScreenSaver hack (the daemon blanks the screen and owns the input):
  -root         draw the lights into the root window, or into $XSCREENSAVER_WINDOW
  -window-id WINDOW
                draw the lights into that X window (decimal or 0x hex)
  -lights N     draw N lights (1 to 15) instead of the number in the settings
  -fps          show the frames per second in the bottom-left corner
  With $XSCREENSAVER_WINDOW set and no other arguments, the lights go into that window.
  XScreenSaver's other common options (-install, -visual VIS, -mono, ...) are
  accepted and ignored. SIGTERM, SIGINT, SIGHUP or SIGQUIT end the lights and the music.

Files:
  Veloria.ini   the settings, beside the program where that folder can be written,
                else $XDG_CONFIG_HOME/veloria/Veloria.ini (~/.config/veloria/Veloria.ini)
  Veloria.bmp   the glow sprite, written beside the program while the lights run
                (where it cannot be written the lights are drawn from memory)

Music: none, an audio CD (libcdio's default drive, usually /dev/cdrom or /dev/sr0;
reading it needs read access to the device, on Debian membership of the group cdrom),
or an MP3 or WAV file, which repeats. See veloria(6).

--version prints the version.
)";

}  // namespace veloria
