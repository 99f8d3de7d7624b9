#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in a prefix beside it (made on first use):
#   tools/wine-run.sh build-win/veloria_startup_tests.exe [arguments]
# No sound card: the HOME's .asoundrc gives ALSA a null default device, so Windows sees one wave
# output device and playback calls behave as on a machine with speakers.
# With DISPLAY set, the run gets a prefix of its own for programs with windows (wine/xprefix unless
# VELORIA_WINEPREFIX names one), holds that prefix for the whole run and ends its Wine processes
# afterwards: one Wine desktop serves one X display, so window runs on different displays take turns.
set -euo pipefail
program=$(readlink -f "$1"); shift
build=$(dirname "$program")
if [ -n "${DISPLAY:-}" ]; then
  default_prefix="$build/wine/xprefix"
else
  default_prefix="$build/wine/prefix"
fi
export WINEPREFIX="${VELORIA_WINEPREFIX:-$default_prefix}"
# VELORIA_WINE_HOME names another home, for a program in a folder that cannot be written.
export HOME="${VELORIA_WINE_HOME:-$build/wine/home}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME" "$(dirname "$WINEPREFIX")"
if [ ! -f "$HOME/.asoundrc" ]; then
  printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$HOME/.asoundrc"
fi

# Boot the prefix once; it counts as ready only when the boot has finished.
(
  flock 9
  if [ ! -f "$WINEPREFIX/.veloria-ready" ]; then
    rm -rf "$WINEPREFIX"
    DISPLAY= wine wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
    touch "$WINEPREFIX/.veloria-ready"
  fi
) 9>"$WINEPREFIX.boot-lock"

if [ -z "${DISPLAY:-}" ]; then
  exec wine "$program" "$@"
fi
exec 8>"$WINEPREFIX.display-lock"
flock 8
status=0
wine "$program" "$@" || status=$?
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
exit $status
