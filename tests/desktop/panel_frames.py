#!/usr/bin/env python3
"""Watches the panel's pixels on the X screen from the moment its window is mapped.

Usage: panel_frames.py SECONDS OUT.txt
Waits up to 15 s for a viewable top-level window named "Marrowfen" wider than 64 px, then
grabs its rectangle from the root window as fast as it can for SECONDS, and writes one line per
grab: "<ms since mapped> <share of near-white samples> <corners near-white 0-4>". Exits 0;
the caller judges the lines. Only libX11 through ctypes, so it needs nothing beyond the X libs.
"""
import ctypes
import ctypes.util
import sys
import time

x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                         ctypes.POINTER(ctypes.c_uint)]
x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x.XFree.argtypes = [ctypes.c_void_p]
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]


class Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]


class Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Attributes)]
ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2
VIEWABLE = 2

# A window may go away between listing and asking: its errors are ignored, not fatal.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ERROR_HANDLER(lambda _display, _event: 0)
x.XSetErrorHandler.argtypes = [ERROR_HANDLER]
x.XSetErrorHandler(ignore_errors)

display = x.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
root = x.XDefaultRootWindow(display)


def panel():
    """The viewable top-level window named Marrowfen wider than the icon, as (x, y, w, h)."""
    parent, rootret = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x.XQueryTree(display, root, ctypes.byref(rootret), ctypes.byref(parent), ctypes.byref(children),
                        ctypes.byref(count)):
        return None
    found = None
    for i in range(count.value):
        window = children[i]
        attributes = Attributes()
        if not x.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
            continue
        if attributes.map_state != VIEWABLE or attributes.width <= 64:
            continue
        name = ctypes.c_char_p()
        if x.XFetchName(display, window, ctypes.byref(name)) and name.value == b"Marrowfen":
            found = (attributes.x, attributes.y, attributes.width, attributes.height)
        if name:
            x.XFree(name)
    if children:
        x.XFree(children)
    return found


def near_white(data, offset):
    # 32 bits per pixel, blue green red padding.
    return data[offset] > 235 and data[offset + 1] > 235 and data[offset + 2] > 235


def sample(rect):
    px, py, width, height = rect
    pointer = x.XGetImage(display, root, px, py, width, height, ALL_PLANES, Z_PIXMAP)
    if not pointer:
        return None
    image = ctypes.cast(pointer, ctypes.POINTER(Image)).contents
    data, stride = image.data, image.bytes_per_line
    white = total = 0
    for row in range(0, height, 6):
        for column in range(0, width, 6):
            total += 1
            white += near_white(data, row * stride + column * 4)
    corners = 0
    for cx, cy in ((1, 1), (width - 2, 1), (1, height - 2), (width - 2, height - 2)):
        corners += near_white(data, cy * stride + cx * 4)
    x.XFree(image.data)
    x.XFree(pointer)
    return white / max(total, 1), corners


seconds = float(sys.argv[1])
out = open(sys.argv[2], "w")
deadline = time.monotonic() + 15
rect = None
while rect is None and time.monotonic() < deadline:
    rect = panel()
if rect is None:
    out.write("never mapped\n")
    sys.exit(0)
mapped = time.monotonic()
while time.monotonic() - mapped < seconds:
    got = sample(rect)
    if got:
        out.write("%d %.3f %d\n" % ((time.monotonic() - mapped) * 1000, got[0], got[1]))
out.close()
