#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in a prefix beside it (made on first use):
#   tools/wine-run.sh build-win/veloria_core_tests.exe [arguments]
# No sound card: the HOME's .asoundrc gives ALSA a null default device, so Windows sees one wave
# output device and playback calls behave as on a machine with speakers.
# With DISPLAY set, the run gets a prefix of its own for programs with windows (wine/xprefix unless
# VELORIA_WINEPREFIX names one), holds that prefix for the whole run and ends its Wine processes
# afterwards: one Wine desktop serves one X display, so window runs on different displays take turns.
# VELORIA_WINE_FONTS names the fonts that Wine sees, so that what a window draws does not depend on
# the fonts this machine happens to have (unset: all of them):
#   design  the design's Japanese fonts only (fonts-ipafont-gothic, fonts-ipafont-mincho);
#   common  those and the fonts that common packages bring along: a CJK-only fallback face, the
#           PostScript faces, Noto Mono and Noto CJK (fonts-droid-fallback, fonts-urw-base35,
#           fonts-noto-mono, fonts-noto-cjk).
# fontconfig's own rules of Debian 12 (rendering, aliases, preferences) apply, not the machine's.
# A prefix remembers every font it has seen: each set has a default prefix of its own, and a prefix
# that VELORIA_WINEPREFIX names serves one set only. Other Wine commands on such a prefix take its
# fontconfig file (FONTCONFIG_FILE=<prefix>.fonts.conf, written by every run).
set -euo pipefail
program=$(readlink -f "$1"); shift
build=$(dirname "$program")
if [ -n "${DISPLAY:-}" ]; then
  default_prefix="$build/wine/xprefix"
else
  default_prefix="$build/wine/prefix"
fi
fonts=/usr/share/fonts
case "${VELORIA_WINE_FONTS:-}" in
  "") font_folders=() ;;
  design) font_folders=("$fonts/opentype/ipafont-gothic" "$fonts/opentype/ipafont-mincho") ;;
  common) font_folders=("$fonts/opentype/ipafont-gothic" "$fonts/opentype/ipafont-mincho" "$fonts/truetype/droid"
                        "$fonts/opentype/urw-base35" "$fonts/type1/urw-base35" "$fonts/truetype/noto" "$fonts/opentype/noto") ;;
  *) echo "wine-run.sh: unknown font set '$VELORIA_WINE_FONTS'" >&2; exit 2 ;;
esac
[ -z "${VELORIA_WINE_FONTS:-}" ] || default_prefix="$default_prefix-fonts-$VELORIA_WINE_FONTS"
export WINEPREFIX="${VELORIA_WINEPREFIX:-$default_prefix}"
if [ -n "${VELORIA_WINE_FONTS:-}" ]; then
  for folder in "${font_folders[@]}"; do
    if [ ! -d "$folder" ]; then
      echo "wine-run.sh: the font set '$VELORIA_WINE_FONTS' needs $folder (tools/setup-debian.sh installs it)" >&2
      exit 2
    fi
  done
  mkdir -p "$(dirname "$WINEPREFIX")"
  export FONTCONFIG_FILE="$WINEPREFIX.fonts.conf"
  {
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    printf '  <dir>%s</dir>\n' "${font_folders[@]}"
    echo "  <cachedir>$WINEPREFIX.fontconfig-cache</cachedir>"
    for rule in 10-hinting-slight 10-scale-bitmap-fonts 10-yes-antialias 11-lcdfilter-default 30-metric-aliases \
                40-nonlatin 45-generic 45-latin 48-spacing 49-sansserif 60-generic 60-latin 65-nonlatin 69-unifont \
                70-no-bitmaps 80-delicious 90-synthetic; do
      echo "  <include ignore_missing=\"yes\">/usr/share/fontconfig/conf.avail/$rule.conf</include>"
    done
    echo '</fontconfig>'
  } > "$FONTCONFIG_FILE.$$"
  mv "$FONTCONFIG_FILE.$$" "$FONTCONFIG_FILE"
fi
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
