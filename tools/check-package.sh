#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian (no error, no warning) and the program in it
# with hardening-check, installs it on this machine with apt-get, and runs the installed-program
# tests against it (/usr/bin/veloria run by the user nobody: the soft glow, the settings in
# ~/.config/veloria, XScreenSaver running it as its hack with the options of its description);
# then removes the package again.
# Run as root on Debian 12. Too heavy for every CI run, which tests a `cmake --install` tree instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-debian.sh
cmake --preset linux >/dev/null
cmake --build --preset linux
(cd build && rm -f veloria_*.deb && cpack -G DEB)
deb=$(ls build/veloria_*.deb)
dpkg-deb --info "$deb" | sed -n '/Depends/p;/Recommends/p'

lock=(-o DPkg::Lock::Timeout=900)
export DEBIAN_FRONTEND=noninteractive
# hardening-check comes with devscripts, too large for every machine's set-up.
dpkg-query -W -f='${Status}' devscripts 2>/dev/null | grep -q 'install ok installed' ||
  apt-get "${lock[@]}" install -y -q --no-install-recommends devscripts
lintian --fail-on error,warning --tag-display-limit 0 "$deb"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
# Debian 12's own flags: control-flow protection is not among them (its C library is not built for it).
hardening-check --nocfprotection "$tree/usr/bin/veloria"
apt-get "${lock[@]}" install -y -q "./$deb"
status=0
VELORIA_INSTALLED_PREFIX=/usr build/veloria_install_xtests --gtest_color=no || status=$?
apt-get "${lock[@]}" remove -y -q veloria
exit $status
