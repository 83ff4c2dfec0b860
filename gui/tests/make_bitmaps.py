#!/usr/bin/env python3
"""Writes the small test pictures as 24-bit BMP files and a resource script naming them.

Usage: make_bitmaps.py OUTPUT_DIR
"""
import os
import struct
import sys

WHITE = (255, 255, 255)


def write_bmp(path, width, height, pixel):
    row = ((width * 3 + 3) // 4) * 4
    body = bytearray()
    for y in range(height - 1, -1, -1):   # bottom-up rows
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - len(line))
        body += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + body)


def knob(x, y):
    dx, dy = x - 19.5, y - 19.5
    return WHITE if dx * dx + dy * dy > 19.5 * 19.5 else (64, 64, 64)


def handle(x, y):
    return WHITE if (x in (0, 7) and y in (0, 7)) else (255, 0, 0)


PICTURES = {
    # id: (name, width, height, pixel function)
    101: ("background", 320, 240, lambda x, y: (0, 128, 128) if x >= 300 else (0, 0, 128)),
    102: ("knob", 40, 40, knob),
    103: ("handle", 8, 8, handle),
    104: ("toggle", 20, 40, lambda x, y: (0, 128, 0) if y < 20 else (200, 0, 0)),
    105: ("push", 20, 40, lambda x, y: (100, 100, 100) if y < 20 else (250, 250, 0)),
    106: ("popup", 80, 60, lambda x, y: WHITE if (x < 10 and y < 10) else (0, 200, 200)),
    107: ("track", 120, 20, lambda x, y: (50, 50, 50)),
    108: ("slider_handle", 10, 20, lambda x, y: WHITE if (x == 0 and y == 0) else (255, 128, 0)),
    109: ("checker", 16, 16, lambda x, y: WHITE if (x + y) % 2 == 0 else (0, 255, 0)),
    110: ("solid", 16, 16, lambda x, y: (10, 20, 30)),
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    lines = []
    for number, (name, width, height, pixel) in sorted(PICTURES.items()):
        path = os.path.join(out, name + ".bmp")
        write_bmp(path, width, height, pixel)
        lines.append('%d BITMAP "%s"' % (number, path))
    with open(os.path.join(out, "test_bitmaps.rc"), "w") as f:
        f.write("\n".join(lines) + "\n")


main()
