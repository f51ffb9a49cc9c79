#!/usr/bin/env bash
# Each Readme.txt tells its own system's user what to do: the Windows one
# (in the zip and the installer) names none of the Linux commands and places,
# the Linux one (in the package and beside build/PRTintwise) none of the
# Windows ones; both tell of the palette tool and of the folder the files go
# to on their system.
# Usage: readme_systems.sh LINUX_README WINDOWS_README
set -euo pipefail
linux=$1
windows=$2
failures=0
lacks() {  # file what pattern...
  local file=$1 what=$2 pattern
  shift 2
  for pattern; do grep -qF -- "$pattern" "$file" || { echo "FAIL: $what Readme.txt never says $pattern" >&2; failures=$((failures + 1)); }; done
}
says() {  # file what pattern...
  local file=$1 what=$2 pattern
  shift 2
  for pattern; do
    if grep -nF -- "$pattern" "$file" >&2; then echo "FAIL: the $what Readme.txt says $pattern" >&2; failures=$((failures + 1)); fi
  done
}
says "$windows" Windows "make " "Linux" "~/" "/usr" "XDG_CONFIG_HOME" "man "
says "$linux" Linux "%APPDATA%" "Program Files" ".exe" "インストーラー" "msi"
lacks "$windows" Windows "prtintwise-palette" "%APPDATA%\\PRTintwise\\" "PRTintwise-<バージョン>"
lacks "$linux" Linux "prtintwise-palette" "~/.config/PRTintwise/" "make install" "/usr/lib/prtintwise/"
[ "$failures" -eq 0 ] || exit 1
echo "each Readme.txt speaks of its own system"
