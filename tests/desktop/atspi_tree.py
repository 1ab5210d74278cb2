#!/usr/bin/python3
"""What a screen reader finds of the running program over AT-SPI: its showing objects.

Usage: atspi_tree.py MIN_ROWS OUT

Walks the showing tree of the application named Marrowfen on the accessibility bus, writes
one line per object (role, name, description) to OUT, and exits 0 only when no control, tab,
row, switch or picker lacks a name and at least MIN_ROWS rows are named.
"""
import sys

import pyatspi

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_LINK, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_ENTRY,
}


def showing(obj):
    try:
        return obj.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def walk(obj, depth, lines, unnamed, rows):
    for child in obj:
        if child is None or not showing(child):
            continue
        role = child.getRole()
        name = (child.name or "").strip()
        lines.append("%s%s %r %r" % ("  " * depth, child.getRoleName(), name, child.description or ""))
        if role in INTERACTIVE and not name:
            unnamed.append(child.getRoleName())
        if role == pyatspi.ROLE_LIST_ITEM and name:
            rows.append(name)
        walk(child, depth + 1, lines, unnamed, rows)


def main():
    min_rows = int(sys.argv[1])
    out = sys.argv[2]
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [a for a in desktop if a is not None and (a.name or "").lower() == "marrowfen"]
    if not apps:
        print("marrowfen is not on the accessibility bus")
        return 1
    lines, unnamed, rows = [], [], []
    for app in apps:
        walk(app, 0, lines, unnamed, rows)
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    if unnamed:
        print("unnamed: " + ", ".join(unnamed))
        return 1
    if len(rows) < min_rows:
        print("%d named rows showing, wanted %d" % (len(rows), min_rows))
        return 1
    print("%d showing objects, %d named rows, none unnamed" % (len(lines), len(rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
