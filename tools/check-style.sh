#!/usr/bin/env bash
# Checks the C++ files that a change touches: the changed lines against .clang-format (as
# git clang-format --diff shows them) and the whole files against .clang-tidy (every finding an
# error). Fails, printing the diff or the findings, when either has something to say.
#
#   tools/check-style.sh [BASE]
#
# BASE is the commit to compare the working tree with (from where HEAD's history left it, so a
# branch may name main). By default it is HEAD's first parent: on main, where branches come in as
# --no-ff merges, that is the whole branch the last merge brought; after a plain commit, that
# commit. clang-tidy reads the compile commands of the linux preset's build folder
# (VELORIA_STYLE_BUILD to use another), configured here if it is missing; files that build only
# for Windows are checked for format alone.
set -euo pipefail
cd "$(dirname "$0")/.."

base=${1:-HEAD^1}
build=${VELORIA_STYLE_BUILD:-build}
if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
  echo "check-style: $base names no commit here (a shallow clone has no parent to compare with)" >&2
  exit 2
fi
# What came since the branch left BASE, not what BASE has gained since.
base=$(git merge-base "$base" HEAD)

mapfile -t changed < <(git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h' || true)
if [ ${#changed[@]} -eq 0 ]; then
  echo "check-style: no C++ file changed since $(git rev-parse --short "$base")"
  exit 0
fi
echo "check-style: ${#changed[@]} C++ files changed since $(git rev-parse --short "$base")"

status=0
format_diff=$(git clang-format --diff --extensions cpp,h "$base" -- "${changed[@]}" || true)
if [ -n "$format_diff" ] && ! grep -qE '^(no modified files to format|clang-format did not modify any files)$' <<<"$format_diff"; then
  echo "check-style: the changed lines differ from .clang-format's layout (git clang-format $(git rev-parse --short "$base") applies it):"
  echo "$format_diff"
  status=1
fi

if [ ! -f "$build/compile_commands.json" ]; then
  cmake --preset linux >/dev/null
fi
# A changed header is checked through the translation units of its folder that include it.
compiled=$(python3 - "$build/compile_commands.json" "${changed[@]}" <<'PY'
import json, os, re, sys
root = os.getcwd()
database = {os.path.relpath(e["file"], root) for e in json.load(open(sys.argv[1]))}
units = set()
for path in sys.argv[2:]:
    if path in database:
        units.add(path)
    elif path.endswith(".h"):
        include = re.compile(r'^\s*#\s*include\s*"' + re.escape(path) + '"', re.M)
        folder = os.path.dirname(path)
        for unit in database:
            if os.path.dirname(unit) == folder and include.search(open(unit, errors="replace").read()):
                units.add(unit)
print("\n".join(sorted(units)))
PY
)
if [ -n "$compiled" ]; then
  headers=$(printf '%s\n' "${changed[@]}" | grep '\.h$' | sed 's/[.]/[.]/g' | paste -sd'|' || true)
  filter="^$(pwd)/(${headers:-a^})\$"
  if ! xargs -P "${VELORIA_STYLE_JOBS:-4}" -n 1 clang-tidy -p "$build" --quiet --extra-arg=-w --header-filter="$filter" \
       <<<"$compiled" 2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed|^Use -header-filter|^Error while processing' >&2); then
    echo "check-style: clang-tidy has findings in the changed files (above)"
    status=1
  fi
fi
[ $status -eq 0 ] && echo "check-style: the changed files keep the style"
exit $status
