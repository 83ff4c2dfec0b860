#!/usr/bin/env python3
"""Writes the small test pictures as 24-bit BMP files and a resource script naming them.

Usage: make_bitmaps.py OUTPUT_DIR

The raster and the BMP writer are the toolkit's drawing kit in gui/artwork/, the same the
editors' pictures are made with; this file only says what each test picture looks like.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from artwork.bmp_file import bmp_24  # noqa: E402
from artwork.raster import KEY, Raster  # noqa: E402


def knob(x, y):
    dx, dy = x - 19.5, y - 19.5
    return KEY if dx * dx + dy * dy > 19.5 * 19.5 else (64, 64, 64)


def handle(x, y):
    return KEY if (x in (0, 7) and y in (0, 7)) else (255, 0, 0)


PICTURES = {
    # id: (name, width, height, pixel function)
    101: ("background", 320, 240, lambda x, y: (0, 128, 128) if x >= 300 else (0, 0, 128)),
    102: ("knob", 40, 40, knob),
    103: ("handle", 8, 8, handle),
    104: ("toggle", 20, 40, lambda x, y: (0, 128, 0) if y < 20 else (200, 0, 0)),
    105: ("push", 20, 40, lambda x, y: (100, 100, 100) if y < 20 else (250, 250, 0)),
    106: ("popup", 80, 60, lambda x, y: KEY if (x < 10 and y < 10) else (0, 200, 200)),
    107: ("track", 120, 20, lambda x, y: (50, 50, 50)),
    108: ("slider_handle", 10, 20, lambda x, y: KEY if (x == 0 and y == 0) else (255, 128, 0)),
    109: ("checker", 16, 16, lambda x, y: KEY if (x + y) % 2 == 0 else (0, 255, 0)),
    110: ("solid", 16, 16, lambda x, y: (10, 20, 30)),
}


def painted(width, height, pixel):
    """A raster with every pixel set from pixel(x, y)."""
    picture = Raster(width, height)
    for y in range(height):
        for x in range(width):
            picture.set(x, y, pixel(x, y))
    return picture


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    lines = []
    for number, (name, width, height, pixel) in sorted(PICTURES.items()):
        path = os.path.join(out, name + ".bmp")
        with open(path, "wb") as f:
            f.write(bmp_24(painted(width, height, pixel)))
        lines.append('%d BITMAP "%s"' % (number, path))
    with open(os.path.join(out, "test_bitmaps.rc"), "w") as f:
        f.write("\n".join(lines) + "\n")


main()
