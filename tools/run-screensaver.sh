#!/usr/bin/env bash
# Builds the Linux program and runs the screensaver ("veloria /s"). Without a display (neither X11
# nor Wayland) it starts a virtual one, lets the screensaver run for a while, saves screenshots
# under out/screenshots/ and ends it with a key press.
#   tools/run-screensaver.sh [screenshots]   (one every half second; default 12)
set -euo pipefail
cd "$(dirname "$0")/.."
shots_wanted=${1:-12}

bash tools/setup-debian.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target veloria

# On a desktop (X11, or a Wayland compositor, which it runs on natively) it simply runs.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/veloria /s
fi

shots=out/screenshots
mkdir -p "$shots"
exec 3>"$shots/.display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$shots/.display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$shots/.display")"
rm -f "$shots/.display"
# Something on the desktop, so that the snapshot, the crack and the slide can be seen.
display -window root -resize 1280x720! docs/contact-sheet.png 2>/dev/null || true

build/veloria /s &
saver=$!
for i in $(seq 1 "$shots_wanted"); do
  sleep 0.5
  kill -0 $saver 2>/dev/null || break
  import -window root "$shots/screen-$(printf %02d "$i").png"
done
xdotool key space || true
wait $saver || true
echo "screenshots in $shots/"
