#!/usr/bin/env bash
# `make install`: the Linux build installed, stripped, under any prefix (a
# blank or a quote in it included), and the list of what the prefix received
# kept in the prefix itself, share/prtintwise/install_manifest.txt, for
# `make uninstall` of that prefix. A second install into the same prefix adds
# to its list; an install into another prefix has a list of its own.
# Usage: install.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1
# shellcheck source=install-prefix.sh
. "$(dirname "$0")/install-prefix.sh"
install_prefix "$2"
manifest="$prefix/share/prtintwise/install_manifest.txt"

# The folders the install makes are the prefix's only if they were not there
# before: those alone are the install's to remove again.
before=$(mktemp)
trap 'rm -f "$before"' EXIT
if [ -d "$prefix" ]; then
  find "$prefix" -maxdepth 6 -type d -print0 | sort -z >"$before"
fi

cmake --install "$build" --prefix "$prefix" --strip

# cmake writes what it installed to the build folder, each install over the
# last one's list; the prefix keeps its own.
mkdir -p "$(dirname "$manifest")"
{
  [ -f "$manifest" ] && cat "$manifest"
  cat "$build/install_manifest.txt"
  echo
  echo "$manifest"
  # Folders: each parent of an installed file, up to the prefix itself, that
  # did not exist before, written with a trailing slash.
  while IFS= read -r file; do
    [ -n "$file" ] || continue
    dir=$(dirname "$file")
    while [ "${#dir}" -ge "${#prefix}" ]; do
      if ! grep -qzxF -- "$dir" "$before"; then printf '%s/\n' "$dir"; fi
      [ "$dir" = "$prefix" ] && break
      dir=$(dirname "$dir")
    done
  done < <(cat "$build/install_manifest.txt"; echo; echo "$manifest")
} | sed '/^$/d' | sort -u >"$manifest.new"
mv "$manifest.new" "$manifest"
echo "make install: $prefix (remove with: make uninstall PREFIX=...)"
