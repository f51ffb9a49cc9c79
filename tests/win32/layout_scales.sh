#!/usr/bin/env bash
# Runs the Win32 layout test at 100, 125, 150 and 200 %. Wine takes the scale
# from the prefix's LogPixels when a program starts, so each run sets it
# first; 96 dpi is put back however the runs end, for a prefix that other
# runs use after it (the test stage gives it a copy of its own).
# Usage (on a display with a window manager, WINEPREFIX set):
#   layout_scales.sh win32_layout_test.exe
set -uo pipefail
exe=$1
key='HKCU\Control Panel\Desktop'
set_dpi() { wine reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 </dev/null; }
trap 'set_dpi 96' EXIT
rc=0
for dpi in 96 120 144 192; do
  echo "=== $dpi dpi ($((dpi * 100 / 96)) %)"
  set_dpi "$dpi" || { echo "layout_scales: cannot set LogPixels" >&2; exit 1; }
  PRT_EXPECT_DPI=$dpi wine "$exe" </dev/null || rc=1
done
exit $rc
