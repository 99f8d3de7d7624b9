#!/usr/bin/env bash
# The screensaver's cost on Wayland: "veloria /s" on a headless sway of its own (as nobody when run
# as root, since sway refuses root) with no X display, measured over N seconds once the scene runs:
# the share of one core it uses (utime + stime from /proc) and sway's beside it (what it costs the
# compositor to show the frames), and in a second run the frames it
# commits a second (wl_surface.commit requests in libwayland's WAYLAND_DEBUG trace, which costs CPU
# of its own) beside the output's refresh rate (its current mode in the same trace). The device as
# the program chooses it (VELORIA_DEVICE passed on). Builds the Linux program (preset linux) unless
# a program is given.
#   bench/wayland_screensaver.sh [--seconds N] [path/to/veloria]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/measured_program.sh "$@"

work=$(mktemp -d)
trap 'kill ${saver:-} ${sway:-} 2>/dev/null || true; rm -rf "$work"' EXIT
as_user=()
if [ "$(id -u)" = 0 ]; then as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups); chown nobody:nogroup "$work"; fi
mkdir -m 700 "$work/run"
[ "$(id -u)" = 0 ] && chown nobody:nogroup "$work/run"
cp "$program" "$work/veloria"
echo 'output * bg #3366cc solid_color' > "$work/sway.conf"
chmod a+r "$work/sway.conf" "$work/veloria"
run=(env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run")

"${as_user[@]}" "${run[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
sway=$!
for _ in $(seq 200); do [ -S "$work/run/wayland-1" ] && break; sleep 0.05; done

# One run of the screensaver; its process's CPU ticks and the trace's commits over the time.
measure() {
  rm -f "$work/Veloria.bmp" "$work/trace"
  "${as_user[@]}" "${run[@]}" WAYLAND_DISPLAY=wayland-1 ${VELORIA_DEVICE:+VELORIA_DEVICE=$VELORIA_DEVICE} "$@" \
    "$work/veloria" /s 2>"$work/trace" &
  saver=$!
  # The scene runs once the sprite file is beside the program; then a moment for it to settle.
  for _ in $(seq 600); do [ -e "$work/Veloria.bmp" ] && break; sleep 0.05; done
  sleep 1
  local pid
  pid=$(pgrep -P "$saver" -x veloria || echo "$saver")
  local t0 c0 s0 t1 c1 s1
  t0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat"); c0=$(grep -c 'wl_surface@[0-9]*\.commit()' "$work/trace" || true)
  s0=$(awk '{ print $14 + $15 }' "/proc/$sway/stat")
  start=$(date +%s.%N)
  sleep "$seconds"
  t1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat"); c1=$(grep -c 'wl_surface@[0-9]*\.commit()' "$work/trace" || true)
  s1=$(awk '{ print $14 + $15 }' "/proc/$sway/stat")
  end=$(date +%s.%N)
  kill "$saver"
  wait "$saver" 2>/dev/null || true
  ticks=$((t1 - t0)) commits=$((c1 - c0)) swayTicks=$((s1 - s0))
}
hz=$(getconf CLK_TCK)
measure
awk -v t="$ticks" -v w="$swayTicks" -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN {
  printf "screensaver on sway over %.1f s: %.1f %% of a core (sway %.1f %%)\n", e - s, 100 * t / hz / (e - s), 100 * w / hz / (e - s)
}'
measure WAYLAND_DEBUG=client
# The current mode (flag 1): "wl_output@N.mode(flags, width, height, refresh in mHz)".
refresh=$(sed -n 's/.*wl_output@[0-9]*\.mode(\([0-9]*\), [0-9]*, [0-9]*, \([0-9]*\)).*/\1 \2/p' "$work/trace" |
  awk '$1 % 2 == 1 { print $2 / 1000; exit }')
awk -v c="$commits" -v s="$start" -v e="$end" -v r="${refresh:-?}" 'BEGIN {
  printf "%.1f frames committed a second; the output refreshes %s times a second\n", c / (e - s), r
}'
