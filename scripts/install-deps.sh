#!/usr/bin/env bash
# Installs the Debian packages a set of work needs; does nothing when they
# are all there. Runs as root, or through sudo.
#   install-deps.sh run    what `make run` (and `make install`) need: building
#                          the Linux program and running it, on a private
#                          Xvfb where there is no display
#   install-deps.sh test   that and what `make test` needs besides: the
#                          Windows cross-build and Wine, the sanitizer and
#                          fuzzing compiler, the window-system tools the tests
#                          drive, the package tools (the default)
#   install-deps.sh --print-run | --print-test
#                          the names of either set, one a line, installing
#                          nothing (to measure what a set costs elsewhere)
set -euo pipefail
set_name=${1:-test}

# Building the Linux program (the configure step reads GoogleTest's sources
# whatever is built) and running it: its Japanese font and Qt's Japanese
# texts; Xvfb and a window manager for a machine without a display (and the
# X tools scripts/with-display.sh waits for them with).
run_packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-translations-l10n libgl-dev libx11-dev libxcb1-dev
  # Wayland: Qt's plugin, and what the program speaks beside Qt (the
  # activation protocol, X11's RandR to know Xwayland).
  qt6-wayland qt6-base-private-dev libwayland-dev wayland-protocols libwayland-bin libxcb-randr0-dev
  fonts-ipafont-gothic
  xvfb xauth openbox x11-utils
)
# Only the tests need these.
test_packages=(
  libbenchmark-dev
  clang-14 libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64
  wixl
  xdotool xclip x11-xserver-utils
  imagemagick librsvg2-bin appstream
  desktop-file-utils
  at-spi2-core python3-pyatspi dbus-daemon
  debhelper lintian
  e2fsprogs
  locales
  xfwm4
  # The Wayland stage's desktop; the portal offers PickColor only beside an
  # Access backend, which the GTK portal brings.
  sway xwayland grim wtype swaybg pipewire pipewire-bin dbus-bin libglib2.0-bin
  xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk
)

case $set_name in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  --print-run) printf '%s\n' "${run_packages[@]}"; exit 0 ;;
  --print-test) printf '%s\n' "${run_packages[@]}" "${test_packages[@]}"; exit 0 ;;
  *) echo "usage: install-deps.sh [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# Wine draws the Japanese of menus and message boxes only in a generated
# Japanese locale, and the Windows tests run in one.
has_ja_locale() { locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; }
need_locale=false
[ "$set_name" = test ] && ! has_ja_locale && need_locale=true
[ ${#missing[@]} -eq 0 ] && ! $need_locale && exit 0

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
if $need_locale; then "${sudo[@]}" flock "$lock" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8; fi
