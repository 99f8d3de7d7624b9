#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in a prefix beside it (made on first use):
#   tools/wine-run.sh build-win/veloria_tests.exe [arguments]
# No sound card: the HOME's .asoundrc gives ALSA a null default device, so Windows sees one wave
# output device and playback calls behave as on a machine with speakers.
set -euo pipefail
program=$(readlink -f "$1"); shift
build=$(dirname "$program")
export WINEPREFIX="${VELORIA_WINEPREFIX:-$build/wine/prefix}"
export HOME="$build/wine/home"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME" "$(dirname "$WINEPREFIX")"
if [ ! -f "$HOME/.asoundrc" ]; then
  printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$HOME/.asoundrc"
fi
(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wine wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
) 9>"$build/wine/.prefix.lock"
exec wine "$program" "$@"
