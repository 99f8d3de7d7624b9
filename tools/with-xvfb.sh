#!/usr/bin/env bash
# Runs a command with DISPLAY set to a fresh virtual X server of its own, ended afterwards:
#   tools/with-xvfb.sh [--size WxH] command [arguments]
set -euo pipefail
size=1280x720
if [ "${1:-}" = "--size" ]; then size=$2; shift 2; fi
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -ac 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r number <"$fifo"
export DISPLAY=":$number"
"$@"
