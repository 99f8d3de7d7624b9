#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine with apt-get, and runs the installed-program
# tests against it (/usr/bin/veloria run by the user nobody: the soft glow, the settings in
# ~/.config/veloria, XScreenSaver running it as its hack); then removes the package again.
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
apt-get "${lock[@]}" install -y -q "./$deb"
status=0
VELORIA_INSTALLED_PREFIX=/usr build/veloria_install_xtests --gtest_color=no || status=$?
apt-get "${lock[@]}" remove -y -q veloria
exit $status
