#!/usr/bin/env bash
# Gives the Wine prefix's system fonts a Japanese fallback. Wine draws menus,
# captions and message boxes with its own system font, which has no Japanese
# glyphs: without a font link the menu bar shows boxes. The program's own
# controls do not need this (they ask for ＭＳ ゴシック, or IPAGothic).
# Runs once before the Win32 tests (a CTest fixture); WINEPREFIX is the
# prefix the tests use.
set -euo pipefail
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
for face in "Tahoma" "MS UI Gothic" "MS Shell Dlg"; do
  wine reg add "$key" /v "$face" /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f >/dev/null 2>&1 </dev/null
done
# The scale the tests expect unless they set another (the layout runs set
# each in turn and put this back).
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 </dev/null
wine reg query "$key" /v Tahoma 2>/dev/null </dev/null | grep -q IPAPGothic || {
  echo "prepare_prefix: the font link did not reach $WINEPREFIX" >&2
  exit 1
}
