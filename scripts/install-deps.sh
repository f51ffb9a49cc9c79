#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when
# they are all there. Runs as root, or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  qt6-base-dev qt6-translations-l10n libgl-dev libx11-dev libxcb1-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64
  xvfb xauth openbox xdotool xclip x11-utils
  fonts-ipafont-gothic imagemagick librsvg2-bin appstream
  desktop-file-utils
  at-spi2-core python3-pyatspi dbus-daemon
  debhelper lintian
  e2fsprogs
  locales
  xfwm4
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# Wine draws the Japanese of menus and message boxes only in a generated
# Japanese locale, and the Windows tests run in one.
has_ja_locale() { locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; }
[ ${#missing[@]} -eq 0 ] && has_ja_locale && exit 0

[ ${#missing[@]} -eq 0 ] || echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo for apt-get" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Several checkouts on one machine may install at once; apt takes one at a time.
lock=/tmp/prtintwise-apt.lock
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo[@]}" flock "$lock" apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${sudo[@]}" flock "$lock" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
has_ja_locale || "${sudo[@]}" flock "$lock" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
