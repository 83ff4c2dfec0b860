#!/usr/bin/env python3
"""Draws Corvale's editor pictures (bitmap resources 1001 to 1006) at every
stored display scale: 1x as 1001 to 1006, 2x as 2001 to 2006, 3x as 3001 to
3006 (gui/artwork/picture_scales.py).

Run:  python3 plugins/eq/artwork/generate_artwork.py [output-folder]
The default output folder is bitmaps/ beside this script. The output is
committed, so the build never needs Python; rerun after changing the art.
Only the standard library is used and nothing depends on time or randomness,
so the same script always writes the same bytes.

The raster, the distance-field shapes, the pixel fonts and the BMP writer come
from the toolkit's drawing kit in gui/artwork/; this file describes only
Corvale's pictures, in the editor's logical pixels. Geometry that the editor
code relies on lives in the constants below: the control rectangles of the
editor layout and the response graph's scale.
"""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The drawing kit shared by both editors' artwork lives in the toolkit folder.
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "gui"))

from artwork.bmp_file import TABLE_OF_USED_COLOURS, bmp_24, bmp_8  # noqa: E402
from artwork.distance_shapes import arc_segments, disc, ring, round_rect, strokes  # noqa: E402
from artwork.palette import dithered_palette, exact_palette  # noqa: E402
from artwork.picture_scales import every_scale  # noqa: E402
from artwork.pixel_font_glyphs import SMALL_LOWER_CASE, TINY_CAPITALS  # noqa: E402
from artwork.raster import BLACK, KEY, Raster, clamp01, mix  # noqa: E402

WIDTH, HEIGHT = 253, 328

# Band columns are shifted right by this much per band.
BAND_DX = 59

# Response view rectangle in the editor (left, top, right, bottom) and its
# plot geometry in view coordinates.
VIEW = (9, 29, 239, 106)
PLOT_LEFT, PLOT_TOP, PLOT_HEIGHT, POINT_COUNT = 21, 8, 60, 202
DECADES_PER_POINT = struct.unpack("<f", struct.pack("<f", math.log10(1000.0) / (POINT_COUNT - 1)))[0]

LEVEL_MARKS = [(24, "+24"), (6, "+6"), (0, "0"), (-6, "-6"), (-24, "-24")]
FREQ_MARKS = [(20, "20"), (50, "50"), (100, "100"), (200, "200"), (500, "500"),
              (1000, "1k"), (2000, "2k"), (5000, "5k"), (10000, "10k"), (20000, "20k")]
MINOR_FREQS = [30, 40, 60, 70, 80, 90, 300, 400, 600, 700, 800, 900,
               3000, 4000, 6000, 7000, 8000, 9000]

# Colours the editor code draws with; the theme is built around them.
TEXT = (180, 210, 210)
CURVE = (78, 186, 162)
HANDLE = (94, 202, 178)

# Theme.
PANEL_TOP = (42, 47, 50)
PANEL_BOTTOM = (30, 34, 36)
HEADER_TOP = (47, 53, 56)
HEADER_BOTTOM = (36, 41, 44)
BEVEL_DARK = (14, 16, 17)
BEVEL_LIGHT = (70, 78, 81)
GRAPH_TOP = (16, 22, 23)
GRAPH_BOTTOM = (10, 13, 14)
GRID_MINOR = (24, 32, 33)
GRID_MAJOR = (40, 54, 55)
GRID_ZERO = (60, 82, 80)
LABEL_DIM = (104, 124, 126)
CAPTION = (122, 142, 144)
AMBER = (236, 166, 62)


def freq_column(hz):
    """View column of a frequency, exactly as the response view computes it."""
    return int(math.log10(hz * 0.05) / DECADES_PER_POINT + 21 + 0.5)


def level_row(db):
    """View row of a level on the square-root scale shared by curve and handles."""
    s = math.copysign(math.sqrt(abs(db) / 24.0), db)
    return int(round(38 - 30 * s))


# --------------------------------------------------------------------------
# Stroke font for the product name: geometric letters drawn as anti-aliased
# strokes. Units: x-height 1, baseline at y 0, y grows downwards.

def title_glyph(ch):
    """Returns (segments, advance) in font units."""
    if ch == "C":
        return arc_segments(0.72, -0.72, 0.72, 0.72, 42, 318, 36), 1.38
    if ch == "o":
        return arc_segments(0.5, -0.5, 0.5, 0.5, 0, 360, 32), 1.0
    if ch == "r":
        return [(0, 0, 0, -1)] + arc_segments(0.5, -0.5, 0.5, 0.5, 180, 80, 12), 0.62
    if ch == "v":
        return [(0, -1, 0.46, 0), (0.46, 0, 0.92, -1)], 0.92
    if ch == "a":
        return arc_segments(0.5, -0.5, 0.5, 0.5, 0, 360, 32) + [(1.0, -1.0, 1.0, 0)], 1.0
    if ch == "l":
        return [(0, -1.46, 0, 0)], 0.0
    if ch == "e":
        return [(0.0, -0.5, 1.0, -0.5)] + arc_segments(0.5, -0.5, 0.5, 0.5, 0, 318, 32), 1.0
    raise KeyError(ch)


def draw_title(pic, text, x, baseline, size, weight, colour, tracking=0.34):
    """Draws text in the stroke font; size is the x-height in pixels."""
    segments = []
    pen = x
    for ch in text:
        segs, advance = title_glyph(ch)
        segments += [(pen + a * size, baseline + b * size, pen + c * size, baseline + d * size)
                     for a, b, c, d in segs]
        pen += (advance + tracking) * size
    strokes(pic, segments, weight, colour)
    return pen - tracking * size


def title_width(text, size, tracking=0.34):
    return sum(title_glyph(ch)[1] + tracking for ch in text) * size - tracking * size


# --------------------------------------------------------------------------
# Editor face (1001)


def bevel_in(pic, left, top, right, bottom):
    """Sunken one-pixel edge just outside [left, right) x [top, bottom)."""
    pic.hline(left - 1, right - 1, top - 1, BEVEL_DARK)
    pic.vline(left - 1, top - 1, bottom - 1, BEVEL_DARK)
    pic.hline(left - 1, right, bottom, BEVEL_LIGHT)
    pic.vline(right, top - 1, bottom, BEVEL_LIGHT)


def knob_body(pic, cx, cy, r, shadow=True):
    """A turned metal knob face: drop shadow, bevelled rim and a soft face."""
    if shadow:
        disc(pic, cx, cy + 1.5, r + 0.5, BLACK, 0.55, 2.0)
    rim_top, rim_bottom = (104, 113, 117), (30, 33, 35)
    disc(pic, cx, cy, r, lambda x, y: mix(rim_top, rim_bottom, clamp01((y - cy + r) / (2 * r))))
    face_top, face_bottom = (70, 77, 81), (48, 53, 56)
    disc(pic, cx, cy, r - 1.3,
         lambda x, y: mix(face_top, face_bottom, clamp01((y - cy + r) / (2 * r))))
    # A faint sheen towards the upper left.
    disc(pic, cx - r * 0.25, cy - r * 0.3, r * 0.55, (255, 255, 255), 0.035, r * 0.5)


def knob_ticks(pic, cx, cy, r0, r1, positions, colour, width=1.0, alpha=1.0):
    """Short radial ticks at knob positions 0..1 (start 225 degrees, clockwise 270)."""
    for p in positions:
        a = math.radians(225.0 - 270.0 * p)
        strokes(pic, [(cx + r0 * math.cos(a), cy - r0 * math.sin(a),
                       cx + r1 * math.cos(a), cy - r1 * math.sin(a))], width, colour, alpha)


def draw_graph(pic):
    left, top, right, bottom = VIEW
    pic.vertical_gradient(left, top, right, bottom, GRAPH_TOP, GRAPH_BOTTOM)
    bevel_in(pic, left, top, right, bottom)
    x0 = left + PLOT_LEFT
    x1 = left + PLOT_LEFT + POINT_COUNT - 1
    y0 = top + PLOT_TOP
    y1 = top + PLOT_TOP + PLOT_HEIGHT
    for hz in MINOR_FREQS:
        pic.vline(left + freq_column(hz), y0, y1, GRID_MINOR)
    for db, _ in LEVEL_MARKS:
        pic.hline(x0, x1, top + level_row(db), GRID_MAJOR)
    for hz, _ in FREQ_MARKS:
        pic.vline(left + freq_column(hz), y0, y1, GRID_MAJOR)
    # The 0 dB line runs unbroken over the frequency marks.
    pic.hline(x0, x1, top + level_row(0), GRID_ZERO)
    # Labels: levels right-aligned left of the plot, frequencies under it.
    for db, label in LEVEL_MARKS:
        y = top + level_row(db)
        TINY_CAPITALS.draw(pic, label, x0 - 3 - TINY_CAPITALS.width(label), y - 2, LABEL_DIM)
    for hz, label in FREQ_MARKS:
        x = left + freq_column(hz)
        w = TINY_CAPITALS.width(label)
        lx = x - w // 2
        lx = max(lx, x0) if hz == 20 else min(lx, x1 + 1 - w) if hz == 20000 else lx
        TINY_CAPITALS.draw(pic, label, lx, y1 + 3, LABEL_DIM)


def draw_band_column(pic, band):
    dx = BAND_DX * band
    # Band switch sits at (12, 120)-(29, 135); its name goes beside it.
    names = ["lo", "lo mid", "hi mid", "hi"]
    number = str(band + 1)
    SMALL_LOWER_CASE.draw(pic, number, 34 + dx, 124, HANDLE)
    SMALL_LOWER_CASE.draw(pic, names[band], 34 + dx + SMALL_LOWER_CASE.width(number) + 3, 124, TEXT)

    # Number boxes: black, exactly under the fields, with a sunken edge.
    for top in (146, 224, 262):
        pic.fill(13 + dx, top, 62 + dx, top + 14, BLACK)
        bevel_in(pic, 13 + dx, top, 62 + dx, top + 14)
    TINY_CAPITALS.draw_centred(pic, "GAIN", 38 + dx, 139, CAPTION)
    TINY_CAPITALS.draw_centred(pic, "FREQ", 38 + dx, 217, CAPTION)
    TINY_CAPITALS.draw_centred(pic, "Q", 38 + dx, 255, CAPTION)

    # Frequency knob (16, 171)-(60, 215): a ring around the gain knob.
    fcx, fcy = 38 + dx, 193.0
    marks = [20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000]
    majors = {20, 100, 1000, 10000, 20000}
    pos = lambda hz: ((hz - 20) / 19980.0) ** (1.0 / 3.0)
    knob_ticks(pic, fcx, fcy, 22.6, 24.8, [pos(h) for h in marks if h not in majors], (86, 98, 100), 1.0)
    knob_ticks(pic, fcx, fcy, 22.6, 25.6, [pos(h) for h in majors], (140, 160, 162), 1.1)
    knob_body(pic, fcx, fcy, 21.0)
    # The groove the gain knob turns in.
    disc(pic, fcx, fcy, 12.6, (14, 16, 17))
    ring(pic, fcx, fcy, 12.6, 13.4, (24, 27, 29))

    # Gain knob (27, 181)-(49, 203), inside the ring; a tick marks 0 dB.
    gcx, gcy = 38 + dx, 192.0
    knob_body(pic, gcx, gcy, 10.2, shadow=False)

    # Quality knob (26, 283)-(49, 306).
    qcx, qcy = 37.5 + dx, 294.5
    knob_ticks(pic, qcx, qcy, 12.4, 14.6, [i / 6.0 for i in range(7)], (86, 98, 100), 1.0)
    knob_ticks(pic, qcx, qcy, 12.4, 15.2, [0.0, 1.0], (140, 160, 162), 1.1)
    knob_body(pic, qcx, qcy, 10.4)


def draw_face(scale=1):
    pic = Raster(WIDTH, HEIGHT, scale=scale)
    pic.vertical_gradient(0, 0, WIDTH, HEIGHT, PANEL_TOP, PANEL_BOTTOM)
    # Header strip with the product name under the about switch (12, 3)-(117, 26).
    pic.vertical_gradient(0, 0, WIDTH, 27, HEADER_TOP, HEADER_BOTTOM)
    pic.hline(0, WIDTH - 1, 0, (64, 72, 75))
    end = draw_title(pic, "Corvale", 15.5, 20.5, 9.6, 1.75, (214, 232, 230))
    TINY_CAPITALS.draw(pic, "PARAMETRIC EQ", int(end) + 7, 16, CAPTION)

    draw_graph(pic)

    # Lower panel: band columns separated by grooves.
    pic.hline(4, WIDTH - 5, 112, BEVEL_DARK)
    pic.hline(4, WIDTH - 5, 113, (52, 58, 61))
    for band in range(1, 4):
        x = 8 + BAND_DX * band
        pic.vline(x - 1, 118, 318, BEVEL_DARK)
        pic.vline(x, 118, 318, (50, 56, 59))
    for band in range(4):
        draw_band_column(pic, band)
    return pic


# --------------------------------------------------------------------------
# Buttons, drawn over the face's own pixels so their edges blend in.


def button_face(pic, pressed, radius=3.0):
    w, h = pic.width, pic.height
    round_rect(pic, 0.5, 0.5, w - 0.5, h - 0.5, radius, BEVEL_DARK)
    if pressed:
        top, bottom = (30, 34, 36), (40, 45, 48)
    else:
        top, bottom = (78, 86, 90), (52, 58, 61)
    round_rect(pic, 1.5, 1.5, w - 1.5, h - 1.5, radius - 1,
               lambda x, y: mix(top, bottom, clamp01(y / h)))
    if not pressed:
        pic.hline(3, w - 4, 2, (120, 130, 134), 0.6)


def two_states(face, left, top, width, height, draw_state):
    pic = Raster(width, height * 2, scale=face.scale)
    for state in range(2):
        part = face.crop(left, top, width, height)
        draw_state(part, state)
        pic.paste(part, 0, state * height)
    return pic


def draw_reset_state(pic, pressed):
    button_face(pic, pressed)
    shift = 1 if pressed else 0
    colour = HANDLE if pressed else TEXT
    # A clockwise arrow, drawn pixel by pixel: at this size a hand-placed
    # arrow head reads far better than an anti-aliased one.
    icon = ["..###.#", ".#...##", "#...###", "#......", "#.....#", ".#...#.", "..###.."]
    left, top = 8, 4 + shift
    for y, row in enumerate(icon):
        for x, cell in enumerate(row):
            if cell == "#":
                pic.blend(left + x, top + y, colour)


def draw_bypass_state(pic, on):
    button_face(pic, on)
    cx, cy = pic.width / 2.0, pic.height / 2.0 + (1 if on else 0)
    if on:
        disc(pic, cx, cy, 6.0, AMBER, 0.18, 3.0)
    colour = AMBER if on else TEXT
    strokes(pic, arc_segments(cx, cy + 0.5, 3.4, 3.4, 58, -238, 28), 1.25, colour)
    strokes(pic, [(cx, cy - 3.9, cx, cy - 0.2)], 1.25, colour)


def draw_switch_state(pic, on):
    button_face(pic, on)
    cx, cy = pic.width / 2.0, pic.height / 2.0 + (0.5 if on else 0)
    if on:
        disc(pic, cx, cy, 6.5, HANDLE, 0.22, 3.5)
        disc(pic, cx, cy, 3.2, HANDLE)
        disc(pic, cx - 0.8, cy - 0.9, 1.2, (225, 255, 245), 0.8)
    else:
        disc(pic, cx, cy, 3.4, BEVEL_DARK)
        disc(pic, cx, cy, 2.6, (36, 48, 47))
        disc(pic, cx - 0.8, cy - 0.9, 0.9, (120, 140, 138), 0.35)


# --------------------------------------------------------------------------
# Knob handle dot (1005): white is the transparent colour, so the soft edge is
# blended towards the knob faces it is drawn on, never towards white. Each
# scale decides per stored pixel whether it is dot or key, with an edge one
# stored pixel wide, so the key stays exact white at every scale.


def draw_dot(scale=1):
    pic = Raster(6, 6, KEY, scale)
    under = (58, 64, 68)
    for py in range(pic.pixel_height):
        for px in range(pic.pixel_width):
            x, y = pic.centre(px, py)
            d = math.hypot(x - 3.0, y - 3.0)
            cover = clamp01((2.75 - d) * scale)
            if cover >= 0.2:
                core = mix(HANDLE, (200, 250, 236), clamp01(1.2 - d) * 0.6)
                pic.set_pixel(px, py, mix(under, core, cover))
    return pic


# --------------------------------------------------------------------------
# About picture (1006). The code writes the version line in (0, 220)-(253, 235)
# and, in its second mode, fills the command box (21, 120)-(232, 235).


def draw_about(face):
    pic = Raster(WIDTH, HEIGHT, scale=face.scale)
    pic.vertical_gradient(0, 0, WIDTH, HEIGHT, (34, 39, 42), (14, 17, 18))
    disc(pic, WIDTH / 2.0, 40.0, 120.0, HANDLE, 0.05, 60.0)
    size = 17.0
    w = title_width("Corvale", size)
    draw_title(pic, "Corvale", (WIDTH - w) / 2.0 + 1.2, 58.5, size, 2.8, BLACK, 0.34)
    draw_title(pic, "Corvale", (WIDTH - w) / 2.0, 57.0, size, 2.8, (220, 238, 236), 0.34)
    SMALL_LOWER_CASE.draw_centred(pic, "four band parametric equaliser", WIDTH // 2, 70, TEXT,
                                  alpha=0.9)
    pic.hline(76, 176, 86, GRID_MAJOR)

    # An emblem under the name: a response curve over a small grid. In the
    # command-list mode the code's box covers it.
    gl, gt, gr, gb = 40, 124, 213, 204
    for i in range(0, 9):
        x = gl + round((gr - gl) * i / 8.0)
        pic.vline(x, gt, gb, GRID_MINOR)
    for j in range(0, 5):
        y = gt + round((gb - gt) * j / 4.0)
        pic.hline(gl, gr, y, GRID_ZERO if j == 2 else GRID_MINOR)
    mid = (gt + gb) / 2.0
    def curve(x):
        t = (x - gl) / (gr - gl)
        return (mid - 26 * math.exp(-((t - 0.32) / 0.09) ** 2)
                + 18 * math.exp(-((t - 0.66) / 0.07) ** 2)
                - 10 / (1 + math.exp((t - 0.9) * -40)) + 8 / (1 + math.exp((t - 0.08) * 40)))
    points = [(x, curve(x)) for x in [gl + (gr - gl) * i / 120.0 for i in range(121)]]
    segs = [(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1]) for i in range(120)]
    strokes(pic, segs, 4.0, CURVE, 0.12)
    strokes(pic, segs, 1.4, CURVE)
    for t in (0.32, 0.66):
        x = gl + (gr - gl) * t
        disc(pic, x, curve(x), 2.3, HANDLE)

    SMALL_LOWER_CASE.draw_centred(pic, "click to continue", WIDTH // 2, 300, CAPTION, 0.8)
    return pic


# --------------------------------------------------------------------------
# Files


def bmp_8_exact(pic):
    """8-bit file of a picture whose colours already fit a palette unchanged."""
    palette, indexes = exact_palette(pic)
    return bmp_8(pic.pixel_width, pic.pixel_height, palette, indexes, TABLE_OF_USED_COLOURS)


# Colours that stay exact in a dithered picture: those the editor code draws with
# next to the pictures, and the number boxes' black under its fields.
EXACT_COLOURS = {BLACK, TEXT, CURVE, HANDLE}


def bmp_editor_sized(pic):
    """The face and the about picture: 24-bit at 1x. At 2x and 3x they are
    stored with 256 colours, ordered-dithered a stored pixel at a time: in 24
    bits the four would add 6.5 MB to the module, like this 2.2 MB, and they
    stay within a few levels of the 24-bit colours."""
    if pic.scale == 1:
        return bmp_24(pic)
    palette, indexes = dithered_palette(pic, EXACT_COLOURS)
    return bmp_8(pic.pixel_width, pic.pixel_height, palette, indexes, TABLE_OF_USED_COLOURS)


def render_at(scale):
    """Returns {1x resource id: BMP file bytes} of the pictures at one scale."""
    face = draw_face(scale)
    return {
        1001: bmp_editor_sized(face),
        1002: bmp_24(two_states(face, 192, 7, 23, 15, draw_reset_state)),
        1003: bmp_24(two_states(face, 12, 120, 17, 15, draw_switch_state)),
        1004: bmp_24(two_states(face, 217, 7, 23, 15, draw_bypass_state)),
        1005: bmp_8_exact(draw_dot(scale)),
        1006: bmp_editor_sized(draw_about(face)),
    }


def render_all():
    """Returns {resource id: BMP file bytes} for every stored scale."""
    return every_scale(render_at)


def main(argv):
    out = argv[1] if len(argv) > 1 else os.path.join(HERE, "bitmaps")
    os.makedirs(out, exist_ok=True)
    for rid, data in sorted(render_all().items()):
        with open(os.path.join(out, "%d.bmp" % rid), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))