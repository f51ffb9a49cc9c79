#!/usr/bin/env bash
# `make uninstall`: removes exactly what `make install` put into the prefix,
# as its own list (share/prtintwise/install_manifest.txt) names it: the files
# and links, then the folders the install made, once they are empty. The
# user's PRTintwise.ini and PRTintwise.cpr are no part of it and stay, and so
# does the program folder that holds them. Nothing outside the prefix is
# touched, whatever the list says.
# Usage: uninstall.sh PREFIX
set -euo pipefail
prefix=$1
# cmake drops blanks at either end of a prefix, and a line break would split
# the list of what was installed: such a prefix is refused, not changed.
case $prefix in
  "" | [[:space:]]* | *[[:space:]] | *$'\n'*) echo "make: the prefix [$prefix] begins or ends with a blank or holds a line break" >&2; exit 2 ;;
esac
case $prefix in
  /*) ;;
  *) prefix="$PWD/$prefix" ;;
esac
prefix=${prefix%/}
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
