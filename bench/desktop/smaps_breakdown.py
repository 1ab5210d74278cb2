#!/usr/bin/env python3
"""Resident memory of running processes by what is mapped: each Qt library, fonts, the heaps
(the main one and the threads' arenas), the program's own code, the rest. Reads
/proc/PID/smaps. Usage: smaps_breakdown.py NAME=PID [NAME=PID ...] prints a Markdown table
in MiB, one column per process."""
import re
import sys
from collections import Counter

MAPPING = re.compile(r"^[0-9a-f]+-[0-9a-f]+ ")


def group(path, own):
    name = path.rsplit("/", 1)[-1]
    if path == "[heap]":
        return "heap (main thread)"
    if path in ("", "[anon]"):
        return "anonymous (thread arenas, stacks, large blocks)"
    if "memfd:xorg" in path or "SYSV" in path:
        return "window buffers shared with X"
    if "JSGCHeap" in path:
        return "QML engine's JavaScript heap"
    if "libQt6" in name:
        return "Qt: " + re.sub(r"\.so.*", "", name)
    if "/dri/" in path or name.startswith(("libLLVM", "libgallium")):
        return "Mesa's GL driver and LLVM"
    if name.startswith("libQt5"):
        return "Qt 5 libraries"
    if name.startswith("libKF5"):
        return "KDE Frameworks 5"
    if name.startswith(("libgtk", "libgdk", "libadwaita", "libglib", "libgio", "libgobject", "libpango",
                        "libcairo", "libgraphene")):
        return "GTK, GLib, Pango and Cairo"
    if "/qt6/plugins/" in path or "/qt6/qml/" in path:
        return "Qt plugins and QML modules"
    if "/fonts/" in path or "fontconfig" in path:
        return "fonts and font caches"
    if path == own:
        return "the program's own code and data"
    if name.startswith(("libstdc++", "libc.so", "libm.so", "ld-linux", "libgcc")):
        return "C and C++ runtime"
    if name.startswith("libicu"):
        return "ICU"
    if name.startswith(("libX", "libxcb", "libxkb", "libGL", "libOpenGL", "libEGL")):
        return "X11 and GL libraries"
    return "other libraries and files"


def breakdown(pid):
    exe = open(f"/proc/{pid}/cmdline", "rb").read().split(b"\0")[0].decode()
    sizes = Counter()
    current = ""
    for line in open(f"/proc/{pid}/smaps"):
        if MAPPING.match(line):
            fields = line.split(None, 5)
            current = fields[5].strip() if len(fields) > 5 else ""
        elif line.startswith("Rss:"):
            sizes[group(current, exe)] += int(line.split()[1])
    return sizes


def main():
    columns = [arg.split("=", 1) for arg in sys.argv[1:]]
    tables = [(name, breakdown(pid)) for name, pid in columns]
    rows = Counter()
    for _, sizes in tables:
        rows.update(sizes)
    print("| mapping | " + " | ".join(name for name, _ in tables) + " |")
    print("|---|" + "---|" * len(tables))
    for row, _ in rows.most_common():
        print(f"| {row} | " + " | ".join(f"{sizes[row] / 1024:.1f}" for _, sizes in tables) + " |")
    print("| total | " + " | ".join(f"{sum(sizes.values()) / 1024:.1f}" for _, sizes in tables) + " |")


if __name__ == "__main__":
    main()
