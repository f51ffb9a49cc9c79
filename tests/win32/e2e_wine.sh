#!/usr/bin/env bash
# The Windows program's end-to-end test: the built exe under Wine, copied
# into a fresh temporary folder and driven from outside with xdotool, the
# clipboard read with xclip. It is the Linux program's user story
# (tests/e2e/user_story.sh) with the same expected files, run through wine:
# first start writes the default settings and an empty list; typed channel
# values and an HTML code update every view; the copy commands fill the
# clipboard; a colour saved under a name is in the list file at exit, byte
# for byte; the next start restores it; a second copy only shows the
# already-running message and leaves both files untouched.
# Usage (on a display with a window manager, WINEPREFIX set):
#   e2e_wine.sh build-win/PRTintwise.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$(readlink -f "$1")
[ -f "$exe" ] || { echo "e2e_wine: no program $1" >&2; exit 1; }
# Wine writes the X window titles that xdotool searches (WM_NAME) in the C
# library's character set, and draws menus and message boxes in Japanese only
# in a real Japanese locale (scripts/install-deps.sh generates it).
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
exec bash "$here/../e2e/user_story.sh" "$exe" wine
