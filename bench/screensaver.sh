#!/usr/bin/env bash
# Whole-program measurement of the screensaver under Xvfb (Mesa where GL is used): frames per
# second of the scene, CPU time per frame, time from start to the first frame with light, the
# intro's length. Builds the Linux program (preset linux) unless a program is given. With --no-gl
# the X server offers no GLX, so the scene falls back to the software device.
#   bench/screensaver.sh [--size WxH] [--seconds N] [--no-gl] [path/to/veloria]
set -euo pipefail
cd "$(dirname "$0")/.."
size=1280x720
seconds=10
serverOptions=
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --no-gl) serverOptions="-extension GLX"; shift ;;
    *) break ;;
  esac
done
program=${1:-}
if [ -z "$program" ]; then
  cmake --preset linux >/dev/null
  cmake --build --preset linux --target veloria >/dev/null
  program=build/veloria
fi

work=$(mktemp -d)
trap 'kill ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT
# The program in a folder of its own: its sprite file and settings stay there.
cp "$program" "$work/veloria"
g++ -std=c++20 -O2 -I. bench/screensaver_probe.cpp platform/x11/window_lookup.cpp platform/x11/x_connection.cpp \
    -o "$work/probe" -lX11 -lXtst -lXdamage

exec 3>"$work/display"
# shellcheck disable=SC2086
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp $serverOptions >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

echo "veloria /s on Xvfb ${size}, $(nproc) CPUs, ${serverOptions:+without GLX, }measured for ${seconds} s"
"$work/probe" "$work/veloria" "$seconds" "$xvfb"
