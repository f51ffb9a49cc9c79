#!/usr/bin/python3
"""What a screen reader is told about one window of the running program,
read through AT-SPI as Orca reads it.

Usage: screen_reader.py TITLE [--exact] [ROLE=NAME ...] [--describes NAME=TEXT ...]
                        [--lines NAME=CODE,CODE...]

Waits for the program's window titled TITLE, then checks that it is a window
to a screen reader (a frame, dialog or alert) and that every control in it
that can take the focus has a non-empty name. Each ROLE=NAME must be
among the focusable controls (role as AT-SPI spells it: "text", "scroll
bar", "image", "list", "push button", "check box", "radio button"); with
--exact, they must be all of them. Each --describes NAME=TEXT: the focusable
control named NAME has the description TEXT (what Orca reads after the name),
waited for as a reader waits for the change to be announced. Each --lines
NAME=CODE,...: the focusable list named NAME has one line (child) for each
CODE, in that order, each ending in its code ("" for none). Prints what it
saw; exits 1 on a fault.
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


def focusable(node, with_description=False):
    """The focusable descendants of a window, menus left out (the menu bar is
    the toolkit's own and names its entries by their captions): role and
    name, and the description when asked."""
    found = []
    for child in node:
        if child is None or child.getRole() in (pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_MENU, pyatspi.ROLE_POPUP_MENU):
            continue
        if child.getState().contains(pyatspi.STATE_FOCUSABLE):
            found.append((child.getRoleName(), child.name, child.description) if with_description
                         else (child.getRoleName(), child.name))
            # A control's own parts (a list's lines) are the control's.
            continue
        found.extend(focusable(child, with_description))
    return found


def descriptions(window):
    return {name: description for _, name, description in focusable(window, True)}


def described(window, name, text):
    """The description of the focusable control `name` once it is `text`,
    or as it stands at the deadline."""
    end = time.monotonic() + DEADLINE
    while True:
        now = descriptions(window).get(name)
        if now == text or time.monotonic() >= end:
            return now
        time.sleep(0.1)


def lines_of(window, name):
    for child in descendants(window):
        if child.getRole() == pyatspi.ROLE_LIST and child.name == name:
            return [line.name for line in child if line is not None]
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def main(argv):
    title = argv[1]
    args = argv[2:]
    exact = "--exact" in args
    options = ("--describes", "--lines")
    describes = [args[i + 1].split("=", 1) for i, arg in enumerate(args) if arg == "--describes"]
    lines = [args[i + 1].split("=", 1) for i, arg in enumerate(args) if arg == "--lines"]
    plain = [arg for i, arg in enumerate(args) if arg != "--exact" and arg not in options
             and (i == 0 or args[i - 1] not in options)]
    wanted = Counter(tuple(arg.split("=", 1)) for arg in plain)
    window = find_window(title)
    if window is None:
        print(f"FAIL: no window {title!r} of {PROGRAM} on the accessibility bus")
        return 1
    seen = focusable(window)
    faults = []
    for name, text in describes:
        now = described(window, name, text)
        print(f"  {title!r}: {name!r} described as {now!r}")
        if now != text:
            faults.append(f"{name!r} is described as {now!r}, not {text!r}")
    for name, codes in lines:
        wanted_codes = [code for code in codes.split(",") if code]
        read = lines_of(window, name)
        print(f"  {title!r}: list {name!r} reads {read!r}")
        if read is None:
            faults.append(f"no list {name!r}")
        elif len(read) != len(wanted_codes) or any(not line.endswith(code) for line, code in zip(read, wanted_codes)):
            faults.append(f"list {name!r} reads {read!r}, not lines ending in {wanted_codes!r}")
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
