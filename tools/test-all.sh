#!/usr/bin/env bash
# Builds everything, checks the style of the files the last change touched (tools/check-style.sh)
# and runs every test: the native unit and integration tests (each integration test starts its own
# Xvfb), the tests again under AddressSanitizer and UBSan, the Windows build's tests under Wine, and
# every fuzz target for 20 s. On a fresh Debian 12 machine it first installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-debian.sh

for preset in linux linux-asan windows fuzz; do
  echo "=== build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

status=0
echo "=== style: the files the last change touched"
bash tools/check-style.sh || status=1
for preset in linux linux-asan windows; do
  echo "=== test: $preset"
  ctest --preset "$preset" || status=1
done
echo "=== fuzz: 20 s per target"
bash tools/fuzz.sh 20 || status=1
exit $status
