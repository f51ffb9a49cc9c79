#!/usr/bin/python3
"""What a screen reader is told about one window of the running program,
read through AT-SPI as Orca reads it.

Usage: screen_reader.py TITLE [--exact] [ROLE=NAME ...]

Waits for the program's window titled TITLE, then checks that it is a window
to a screen reader (a frame, dialog or alert) and that every control in it
that can take the focus has a non-empty name. Each ROLE=NAME must be
among the focusable controls (role as AT-SPI spells it: "text", "scroll
bar", "image", "list", "push button", "check box", "radio button"); with
--exact, they must be all of them. Prints what it saw; exits 1 on a fault.
"""
import sys
import time
from collections import Counter

import pyatspi

PROGRAM = "PRTintwise"
DEADLINE = 20


def find_window(title):
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None or app.name != PROGRAM:
                continue
            for window in app:
                if window is not None and window.name == title and window.getState().contains(pyatspi.STATE_SHOWING):
                    return window
        time.sleep(0.1)
    return None


def focusable(node):
    """The focusable descendants of a window, menus left out (the menu bar is
    the toolkit's own and names its entries by their captions)."""
    found = []
    for child in node:
        if child is None or child.getRole() in (pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_MENU, pyatspi.ROLE_POPUP_MENU):
            continue
        if child.getState().contains(pyatspi.STATE_FOCUSABLE):
            found.append((child.getRoleName(), child.name))
            # A control's own parts (a list's lines) are the control's.
            continue
        found.extend(focusable(child))
    return found


def main(argv):
    title = argv[1]
    exact = "--exact" in argv[2:]
    wanted = Counter(tuple(arg.split("=", 1)) for arg in argv[2:] if arg != "--exact")
    window = find_window(title)
    if window is None:
        print(f"FAIL: no window {title!r} of {PROGRAM} on the accessibility bus")
        return 1
    seen = focusable(window)
    faults = []
    # Orca reads a window's title out when it gets active only for these.
    if window.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT):
        faults.append(f"the window is a {window.getRoleName()}, not a frame, dialog or alert")
    if not seen:
        faults.append("no focusable control at all")
    for role, name in seen:
        print(f"  {window.getRoleName()} {title!r}: {role} {name!r}")
        if not name.strip():
            faults.append(f"a {role} without a name")
    missing = wanted - Counter(seen)
    if missing:
        faults.append(f"missing {sorted(missing.elements())}")
    if exact and Counter(seen) != wanted:
        faults.append(f"expected exactly {sorted(wanted.elements())}")
    for fault in faults:
        print(f"FAIL: {title}: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
