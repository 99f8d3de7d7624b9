#!/usr/bin/env bash
# The idle settings dialog's cost: "veloria /c" on its own Xvfb with the pointer resting over the
# dialog (off its buttons), measured over N seconds after it has settled: the share of one core it
# uses (utime + stime from /proc) and its synchronous X round trips a second (counted by a
# preloaded wrapper of libxcb's reply waits, bench/x_round_trips.c). Builds the Linux program
# (preset linux) unless a program is given.
#   bench/dialog_idle.sh [--seconds N] [path/to/veloria]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/measured_program.sh "$@"

work=$(mktemp -d)
trap 'kill ${dialog:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$program" "$work/veloria"
gcc -O2 -shared -fPIC bench/x_round_trips.c -o "$work/x_round_trips.so" -ldl

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

VELORIA_ROUND_TRIPS_FILE="$work/round-trips" LD_PRELOAD="$work/x_round_trips.so" "$work/veloria" /c &
dialog=$!
xdotool search --sync --name '^<Veloria>$' >/dev/null
eval "$(xdotool search --name '^<Veloria>$' getwindowgeometry --shell)"
xdotool mousemove $((X + 200)) $((Y + 150))
sleep 2

ticks() { awk '{ print $14 + $15 }' "/proc/$dialog/stat"; }
trips() { tr -d ' ' < "$work/round-trips"; }
hz=$(getconf CLK_TCK)
t0=$(ticks); r0=$(trips); start=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks); r1=$(trips); end=$(date +%s.%N)
awk -v t="$((t1 - t0))" -v r="$((r1 - r0))" -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN {
  d = e - s
  printf "idle settings dialog over %.1f s: %.2f %% of a core, %.1f X round trips a second\n", d, 100 * t / hz / d, r / d
}'
