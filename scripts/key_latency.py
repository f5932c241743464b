#!/usr/bin/env python3
"""Key-press-to-pixel latency of a window: a real key event (XTEST) goes in, the
window's pixels are read back (XGetImage) until the picture changes, and the time
between is one sample. Each press is followed by a release, a BackSpace to take
the echoed character away again and a random pause, so presses land at every
phase of the frame clock. The blinking cursor line (pixel row 8 of each 10-pixel
cell row from y 42) is left out of the comparison.

Usage: key_latency.py WINDOW_ID [PRESSES]   (DISPLAY names the X server)
Prints every sample in milliseconds, then the median and the 90th percentile."""
import ctypes
import random
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2
WIDTH, HEIGHT = 512, 384


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


def grab(display, window):
    pointer = x11.XGetImage(display, window, 0, 0, WIDTH, HEIGHT, ALL_PLANES, Z_PIXMAP)
    image = ctypes.cast(pointer, ctypes.POINTER(XImage)).contents
    stride = image.bytes_per_line
    data = ctypes.string_at(image.data, stride * HEIGHT)
    libc.free(image.data)
    libc.free(ctypes.c_void_p(pointer))
    rows = [data[y * stride:(y + 1) * stride] for y in range(HEIGHT) if y < 42 or (y - 42) % 10 != 8]
    return b"".join(rows)


libc = ctypes.CDLL("libc.so.6")
libc.free.argtypes = [ctypes.c_void_p]


def key(display, name, down):
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    xtst.XTestFakeKeyEvent(display, code, 1 if down else 0, 0)
    x11.XFlush(display)


def main():
    window = int(sys.argv[1])
    presses = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no display")
    samples = []
    for _ in range(presses):
        time.sleep(random.uniform(0.15, 0.35))
        before = grab(display, window)
        key(display, "a", True)
        start = time.monotonic()
        while grab(display, window) == before:
            if time.monotonic() - start > 1.0:
                break
        samples.append((time.monotonic() - start) * 1000)
        time.sleep(0.1)
        key(display, "a", False)
        time.sleep(0.15)
        key(display, "BackSpace", True)
        time.sleep(0.1)
        key(display, "BackSpace", False)
    samples.sort()
    print("samples (ms):", " ".join("%.1f" % s for s in samples))
    print("median %.1f ms, 90th percentile %.1f ms, %d presses" %
          (samples[len(samples) // 2], samples[int(len(samples) * 0.9) - 1], len(samples)))


main()
