#!/usr/bin/env bash
# Runs a Windows program of the build under Wine on a virtual X server of its own, in the given
# Wine prefix, and ends every Wine process of that prefix afterwards, so that the next run in it
# starts with a Wine desktop on its own X server:
#   tests/wine/run-under-x.sh <prefix> <program.exe> [arguments]
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
tools="$here/../../tools"
prefix=$1; shift
if [ -z "${DISPLAY_FOR_VELORIA_RUN:-}" ]; then
  exec env DISPLAY_FOR_VELORIA_RUN=1 "$tools/with-xvfb.sh" --size 800x600 "$0" "$prefix" "$@"
fi
status=0
VELORIA_WINEPREFIX="$prefix" "$tools/wine-run.sh" "$@" || status=$?
WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
exit $status
