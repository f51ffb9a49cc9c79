#!/usr/bin/env bash
# Runs a command under a Wine desktop of its own: a private display
# (scripts/with-display.sh, PRT_WM chooses the window manager) and a private
# copy of a Wine prefix, whose wineserver, explorer and services are started
# on that display and end with the command. Windows of two programs on one
# desktop take the activation and the clipboard from each other, and a test
# may change its prefix (the layout test sets LogPixels), so each Windows GUI
# test runs this way and they can run side by side.
#   with-wine-desktop.sh PREFIX COMMAND...
#       COMMAND on a copy of PREFIX, made beside it and removed at the end.
#   with-wine-desktop.sh --in-place PREFIX COMMAND...
#       COMMAND on PREFIX itself, made first where it does not exist yet; its
#       server is ended at the end, which writes its registry to disk, so the
#       copies taken afterwards start from what COMMAND set.
# The copy shares the files Wine only reads (its program files and DLLs,
# nearly all of the prefix's 700 MB) with PREFIX through hard links; the
# registry and every other file it may write in place are its own.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
in_place=false
if [ "${1:-}" = --in-place ]; then in_place=true; shift; fi
[ $# -ge 2 ] || { echo "usage: with-wine-desktop.sh [--in-place] PREFIX COMMAND..." >&2; exit 2; }
template=$(readlink -f "$1")
shift
# Wine draws menus and message boxes in Japanese only in a real Japanese
# locale; in C.UTF-8 they are empty boxes.
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES-mscoree,mshtml=}

prefix=
remove_copy() {
  [ -n "$prefix" ] || return 0
  WINEPREFIX=$prefix wineserver -k 2>/dev/null
  WINEPREFIX=$prefix wineserver -w 2>/dev/null
  # The server's socket folder is named after the prefix folder's device and
  # inode; each copy would leave one more behind in /tmp.
  local ids
  ids=$(stat -c '%d %i' "$prefix" 2>/dev/null) &&
    rm -rf "/tmp/.wine-$(id -u)/$(printf 'server-%x-%x' $ids)"
  rm -rf "$prefix"
}

if $in_place; then
  export WINEPREFIX=$template
  mkdir -p "$(dirname "$template")"
else
  [ -f "$template/system.reg" ] ||
    { echo "with-wine-desktop: $template is no Wine prefix (the win32_prepare_prefix test makes it)" >&2; exit 1; }
  trap remove_copy EXIT
  trap 'exit 143' TERM INT HUP
  prefix=$(mktemp -d "$template.run-XXXXXX")
  cp -al "$template/." "$prefix/" || { echo "with-wine-desktop: cannot copy $template" >&2; exit 1; }
  # Wine writes only its executable images once, when it makes or updates a
  # prefix; any other file (the registry, win.ini, the hosts file) a program
  # may rewrite in place, which through a link would change PREFIX.
  while IFS= read -r -d '' file; do
    cp -p --remove-destination "$template/${file#"$prefix"/}" "$file" ||
      { echo "with-wine-desktop: cannot copy $file" >&2; exit 1; }
  done < <(find "$prefix" -type f -links +1 \
             ! -iregex '.*\.\(dll\|exe\|drv\|sys\|ocx\|cpl\|acm\|ax\|tlb\|ds\|msstyles\|nls\|ttf\|ttc\|fon\|com\)' -print0)
  export WINEPREFIX=$prefix
fi

# Everything Wine starts must see the private display, so the server is
# started inside it and kept alive for the whole command; the prefix
# services are started before the command, so that its first program does
# not start them and keep its output open.
"$here/with-display.sh" bash -c '
  wineserver -k 2>/dev/null
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix in $WINEPREFIX"
    wineboot --init >/dev/null 2>&1 </dev/null
  fi
  wineserver -p
  wine cmd /c exit </dev/null >/dev/null 2>&1
  "$@"
  rc=$?
  wineserver -k 2>/dev/null
  exit $rc' _ "$@"
rc=$?
$in_place && WINEPREFIX=$template wineserver -w 2>/dev/null
exit $rc
