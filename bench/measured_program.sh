# Sourced by the measuring scripts with their arguments "[--seconds N] [path/to/veloria]": sets
# $seconds (10 unless given) and $program, building the Linux program (preset linux) when none is
# given. Run from the source tree's top.
seconds=10
if [ "${1:-}" = --seconds ]; then seconds=$2; shift 2; fi
program=${1:-}
if [ -z "$program" ]; then
  cmake --preset linux >/dev/null
  cmake --build --preset linux --target veloria >/dev/null
  program=build/veloria
fi
