#!/usr/bin/env bash
# The Windows program's installed story under Wine: the Linux program's
# (tests/e2e/installed_story.sh) run through wine. The program folder is made
# immutable, as root under Wine cannot be kept out of a folder otherwise, and
# the files must appear in %APPDATA%\PRTintwise, byte for byte the portable
# ones; a second copy brings the first forward from minimised and covered.
# Usage (on a display with a window manager, WINEPREFIX set, as root):
#   e2e_wine_installed.sh build-win/PRTintwise.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$(readlink -f "$1")
[ -f "$exe" ] || { echo "e2e_wine_installed: no program $1" >&2; exit 1; }
# Japanese titles and texts need the real Japanese locale, which the test
# stage sets through LANG.
export LANG=${LANG:-ja_JP.UTF-8}
exec bash "$here/../e2e/installed_story.sh" "$exe" wine
