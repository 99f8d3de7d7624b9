#!/usr/bin/env bash
# Runs the fuzz targets of build-fuzz (preset "fuzz") side by side, each for SECONDS, starting
# from its committed seed corpus fuzz/corpus/<name>/; new inputs go to build-fuzz/corpus/<name>/,
# and an input that crashes is kept as build-fuzz/artifacts/<name>-crash-… . Prints each target's
# executions and coverage; fails when any target found a crash.
#   tools/fuzz.sh SECONDS [name…]     (no names: every fuzz/<name>_fuzz.cpp)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: tools/fuzz.sh SECONDS [name…]}
shift
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    names+=("$name")
  done
fi

build=build-fuzz
mkdir -p "$build/artifacts" "$build/logs"
pids=()
for name in "${names[@]}"; do
  target="$build/veloria_fuzz_$name"
  [ -x "$target" ] || { echo "fuzz: $target is missing (cmake --build --preset fuzz)"; exit 1; }
  mkdir -p "$build/corpus/$name" "fuzz/corpus/$name"
  # The Mesa, GTK and GStreamer libraries are not reached; leaks are errors like any other.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$name-" "$build/corpus/$name" "fuzz/corpus/$name" \
      >"$build/logs/$name.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  log="$build/logs/$name.log"
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  printf 'fuzz %-16s %-6s %10s runs  coverage %6s edges  %6s features\n' "$name" "$result" "${runs:-?}" \
    "${coverage:-?}" "${features:-?}"
  if [ "$result" != ok ]; then grep -E 'ERROR|SUMMARY|artifact|==[0-9]+==' "$log" | head -20 || true; fi
done
exit $status
