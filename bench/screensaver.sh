#!/usr/bin/env bash
# Whole-program measurement under Xvfb (Mesa's llvmpipe where GL is used): veloria /s and, for
# comparison, XScreenSaver's GL hack flurry, run one after the other on the same X server,
# alternating, with one llvmpipe thread (LP_NUM_THREADS=1) and with llvmpipe's default. Prints for
# each run and as medians: frames per second, CPU per shown frame, cores used, peak RSS, and for
# veloria the intro's length (host window to scene window) and the time from the scene window to
# its first light; then veloria's CPU per frame over flurry's. With --no-gl the X server offers no
# GLX, so veloria draws with its software device (flurry cannot run then). Installs what it needs
# (Xvfb, flurry, the probe's X libraries) when run as root; builds preset linux unless a program
# is given; several programs (a build before and after a change) run in turn in each round, named
# veloria1, veloria2, ... in the order given. --lights N draws N trails (1 to 15; default 3); with 15
# flurry runs its busiest preset (-preset insane), else its default; --flurry "ARGS" sets its options.
# --device gl or software sets VELORIA_DEVICE for veloria (by default it draws with its software
# device where the GL is llvmpipe, as on Xvfb).
#   bench/screensaver.sh [--size WxH] [--seconds N] [--rounds N] [--threads "1 default"] [--lights N] [--no-gl]
#                        [--device gl|software] [--flurry "ARGS"] [veloria...]
set -euo pipefail
cd "$(dirname "$0")/.."
size=1280x720
seconds=10
rounds=3
threads="1 default"
lights=
serverOptions=
flurryOptions=
flurryGiven=
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --lights) lights=$2; shift 2 ;;
    --no-gl) serverOptions="-extension GLX"; shift ;;
    --device) export VELORIA_DEVICE=$2; shift 2 ;;
    --flurry) flurryOptions=$2; flurryGiven=1; shift 2 ;;
    *) break ;;
  esac
done
programs=("$@")
[ -z "$flurryGiven" ] && [ "${lights:-3}" = 15 ] && flurryOptions="-preset insane"

flurry=/usr/libexec/xscreensaver/flurry
need=()
command -v Xvfb >/dev/null || need+=(xvfb)
[ -x "$flurry" ] || need+=(xscreensaver-gl-extra)
for header in X11/Xlib.h X11/Xlib-xcb.h xcb/xcb.h X11/extensions/XTest.h X11/extensions/Xdamage.h; do
  [ -e "/usr/include/$header" ] || { need+=(libx11-dev libx11-xcb-dev libxcb1-dev libxtst-dev libxdamage-dev); break; }
done
if [ ${#need[@]} -gt 0 ] && [ "$(id -u)" = 0 ]; then
  apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${need[@]}" >/dev/null
fi
[ -x "$flurry" ] || echo "flurry is not installed (Debian: xscreensaver-gl-extra): veloria alone"
[ -n "$serverOptions" ] && flurry=

if [ ${#programs[@]} -eq 0 ]; then
  cmake --preset linux >/dev/null
  cmake --build --preset linux --target veloria >/dev/null
  programs=(build/veloria)
fi

work=$(mktemp -d)
trap 'kill ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT
# Each program in a folder of its own: its sprite file and settings stay there.
names=()
for i in "${!programs[@]}"; do
  name=veloria; [ ${#programs[@]} -gt 1 ] && name=veloria$((i + 1))
  names+=("$name")
  mkdir "$work/$name"
  cp "${programs[$i]}" "$work/$name/veloria"
  # The light count's key is the settings file's own Shift_JIS name; the value counts from 0.
  [ -n "$lights" ] && printf '[Section]\r\n\xD7\xB2\xC4\x82\xCC\x90\x94=%d\r\n' $((lights - 1)) >"$work/$name/Veloria.ini"
  echo "$name: ${programs[$i]}"
done
g++ -std=c++20 -O2 -I. bench/screensaver_probe.cpp platform/x11/window_lookup.cpp platform/x11/x_connection.cpp \
    -o "$work/probe" -lX11 -lX11-xcb -lxcb -lXtst -lXdamage

exec 3>"$work/display"
# shellcheck disable=SC2086
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp $serverOptions >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

echo "Xvfb ${size}, $(nproc) CPUs, ${serverOptions:+without GLX, }${lights:-3} lights, ${rounds} rounds of ${seconds} s each${flurry:+, flurry -root $flurryOptions}"
for setting in $threads; do
  for round in $(seq "$rounds"); do
    if [ "$setting" = default ]; then unset LP_NUM_THREADS; else export LP_NUM_THREADS=$setting; fi
    for name in "${names[@]}"; do
      echo "threads $setting round $round $name $("$work/probe" veloria "$seconds" "$xvfb" "$work/$name/veloria")"
    done
    if [ -n "$flurry" ] && [ -x "$flurry" ]; then
      # shellcheck disable=SC2086  # the options are words
      echo "threads $setting round $round flurry $("$work/probe" hack "$seconds" "$xvfb" "$flurry" -root $flurryOptions)"
    fi
  done
done | tee "$work/runs"
unset LP_NUM_THREADS

# Medians per thread setting and program, and the ratio of the CPU per frame.
awk '
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  {
    key = $2 " " $5
    if (!(key in seen)) { seen[key] = 1; order[++count] = key }
    for (i = 6; i < NF; i += 2) values[key, $i] = values[key, $i] " " $(i + 1)
  }
  END {
    print "medians:"
    for (k = 1; k <= count; k++) {
      key = order[k]; split(key, part, " ")
      line = sprintf("threads %-7s %-8s fps %6.1f  CPU/frame %6.2f ms  cores %5.2f  peak RSS %6.1f MB", part[1], part[2],
                     median(values[key, "fps"]), median(values[key, "cpu_per_frame_ms"]), median(values[key, "cores"]),
                     median(values[key, "peak_rss_mb"]))
      if (part[2] ~ /^veloria/)
        line = line sprintf("  intro %6.0f ms  first light %5.0f ms after the scene window", median(values[key, "intro_ms"]),
                            median(values[key, "first_light_after_scene_ms"]))
      print line
      cpu[part[1], part[2]] = median(values[key, "cpu_per_frame_ms"])
    }
    for (k = 1; k <= count; k++) {
      split(order[k], part, " ")
      if (part[2] ~ /^veloria/ && cpu[part[1], "flurry"] > 0)
        printf("threads %-7s %s / flurry CPU per frame: %.2f\n", part[1], part[2], cpu[part[1], part[2]] / cpu[part[1], "flurry"])
    }
  }' "$work/runs"
