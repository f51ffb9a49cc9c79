# Sourced by install.sh and uninstall.sh: the prefix as both take it.
# install_prefix PREFIX sets `prefix` to it made absolute, without a trailing
# slash, or ends the script where cmake would change it: it drops blanks at
# either end of a prefix, and a line break would split the list of what was
# installed, so such a prefix is refused, not changed.
install_prefix() {
  prefix=${1%/}
  case $prefix in
    "" | [[:space:]]* | *[[:space:]] | *$'\n'*) echo "make: the prefix [$prefix] begins or ends with a blank or holds a line break" >&2; exit 2 ;;
  esac
  case $prefix in
    /*) ;;
    *) prefix="$PWD/$prefix" ;;
  esac
}
