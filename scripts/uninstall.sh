#!/usr/bin/env bash
# `make uninstall`: removes exactly what `make install` put into the prefix,
# as its own list (share/prtintwise/install_manifest.txt) names it: the files
# and links, then the folders the install made, once they are empty. The
# user's PRTintwise.ini and PRTintwise.cpr are no part of it and stay, and so
# does the program folder that holds them. Nothing outside the prefix is
# touched, whatever the list says.
# Usage: uninstall.sh PREFIX
set -euo pipefail
# shellcheck source=install-prefix.sh
. "$(dirname "$0")/install-prefix.sh"
install_prefix "$1"
manifest="$prefix/share/prtintwise/install_manifest.txt"
[ -f "$manifest" ] || { echo "make uninstall: nothing installed in $prefix (no $manifest)" >&2; exit 1; }

inside() { case $1 in "$prefix"/*) [[ $1 != *"/../"* && $1 != *"/.." ]] ;; *) false ;; esac; }

folders=()
while IFS= read -r entry; do
  [ -n "$entry" ] || continue
  inside "$entry" || { echo "make uninstall: passed over $entry (outside $prefix)" >&2; continue; }
  case $entry in
    */) folders+=("${entry%/}") ;;
    "$manifest") ;;
    *) if [ -L "$entry" ] || [ -f "$entry" ]; then rm -f -- "$entry"; fi ;;
  esac
done <"$manifest"
rm -f -- "$manifest"
# Deepest first, so that a parent is empty once its children are gone.
if [ ${#folders[@]} -gt 0 ]; then
  printf '%s\n' "${folders[@]}" | awk '{ print length, $0 }' | sort -rn | cut -d' ' -f2- |
    while IFS= read -r folder; do rmdir -- "$folder" 2>/dev/null || true; done
fi
# The list's own folder is the install's whatever was there before.
rmdir -- "$prefix/share/prtintwise" 2>/dev/null || true
left="$prefix/lib/prtintwise"
if [ -d "$left" ]; then echo "make uninstall: kept $left (it holds your files)"; fi
echo "make uninstall: removed what was installed in $prefix"
