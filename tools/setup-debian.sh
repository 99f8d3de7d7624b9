#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Veloria need.
# Run as root (or through sudo). Safe to run again: apt-get skips what is there.
set -euo pipefail

packages=(
  # toolchains and build
  build-essential cmake ninja-build pkg-config git python3
  mingw-w64 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  # Linux program: X11, GL, GTK, GStreamer, libcdio, pictures
  libx11-dev libx11-xcb-dev libxcb1-dev libxext-dev libxfixes-dev libxtst-dev libxrandr-dev libxdamage-dev
  libepoxy-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libgtk-3-dev libpng-dev libjpeg-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly
  gstreamer1.0-plugins-bad gstreamer1.0-libav  # WAV decoders: IMA and MS ADPCM, GSM 6.10
  gstreamer1.0-tools gstreamer1.0-alsa gstreamer1.0-pulseaudio
  libcdio-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  # the fonts that common packages bring along (ImageMagick's and XScreenSaver's recommendations):
  # the Wine dialog tests run with these too, among them a CJK-only face the font mapper may pick
  fonts-droid-fallback fonts-urw-base35 gsfonts fonts-noto-mono fonts-noto-cjk
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils x11-xserver-utils xdotool imagemagick  # xrandr --setmonitor: two monitors on Xvfb
  # Wayland: the client library and scanner, and a headless sway (with Xwayland) to run the tests in
  libwayland-dev libxkbcommon-dev wayland-protocols sway swayidle grim xwayland jq
  weston  # a compositor without layer-shell or screencopy, where the screensaver is a full-screen window
  clang libclang-rt-14-dev  # the fuzz targets: libFuzzer with AddressSanitizer and UBSan
  clang-format clang-tidy   # tools/check-style.sh: the layout of changed lines, tidy's findings
  xscreensaver  # the hack-mode test runs the real daemon
  dpkg-dev      # cpack -G DEB: dpkg-shlibdeps names the package's library dependencies
  lintian appstream  # the package test: no error or warning in the Debian package, valid metainfo
  e2fsprogs     # chattr +i: a folder that not even root can write, for the Wine read-only tests
  sox libsox-fmt-mp3 lame pulseaudio pulseaudio-utils
  # Windows program under Wine
  wine wine64
  locales  # localedef: the Wine dialog test makes ja_JP.UTF-8 (Shift_JIS code page, Japanese file names)
)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages present"
  exit 0
fi
echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Several builds may set up at once: wait for the package lock rather than fail.
lock=(-o DPkg::Lock::Timeout=900)
as_root apt-get "${lock[@]}" update -q
as_root apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
