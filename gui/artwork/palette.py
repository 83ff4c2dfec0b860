"""Turning a float raster into the whole-number colours a file stores.

Two rules, each the one a product's committed pictures were made with:
exact_palette rounds every pixel to its nearest colour and insists the
picture already fits in 256; dithered_palette trades a little noise for room
and keeps the see-through key apart from painted white.
"""

import math

from .raster import KEY

# Painted pixels that would land on the key are moved here, one step off it, so
# they do not turn see-through.
OFF_KEY = (254, 254, 254)

# 4 x 4 ordered-dither thresholds.
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def round_colour(colour):
    return tuple(min(255, max(0, int(math.floor(c + 0.5)))) for c in colour)


def _indexed(colours):
    """(sorted palette, index of every colour)."""
    palette = sorted(set(colours))
    index = {c: i for i, c in enumerate(palette)}
    return palette, [index[c] for c in colours]


def exact_palette(raster):
    """(palette, indexes in row order) with every pixel rounded to its nearest
    colour. Keys are not treated apart: a keyed picture paints its see-through
    area white itself."""
    colours = [round_colour(c) for row in raster.rows for c in row]
    if len(set(colours)) > 256:
        raise ValueError("too many colours for an 8-bit picture")
    return _indexed(colours)


def dithered_palette(raster, exact_colours):
    """(palette, indexes in row order) for at most 256 colours. Keyed pixels
    become exactly the key, pixels whose nearest colour is in exact_colours
    keep it (so a shared ground or text colour matches across pictures) and the
    rest are rounded with a 4 x 4 ordered dither so soft gradients do not band,
    kept off the key. If that needs more than 256 colours the rounding step
    grows until it fits."""
    step = 1
    while True:
        colours = []
        for y, row in enumerate(raster.rows):
            for x, p in enumerate(row):
                if raster.keyed[y][x]:
                    colours.append(KEY)
                    continue
                nearest = round_colour(p)
                if nearest in exact_colours:
                    colours.append(nearest)
                    continue
                t = (BAYER[y % 4][x % 4] + 0.5) / 16.0
                c = tuple(max(0, min(255, int(math.floor(v / step + t)) * step)) for v in p)
                colours.append(OFF_KEY if c == KEY else c)
        if len(set(colours)) <= 256:
            return _indexed(colours)
        step += 1
