#!/usr/bin/env python3
"""Draws Lumbrel's editor pictures and writes them as 8-bit palettized BMP files,
at every stored display scale: 1x as 1001 to 1009, 2x as 2001 to 2009 and 3x as
3001 to 3009 (gui/artwork/picture_scales.py).

    python3 plugins/spread/artwork/generate_artwork.py            # rewrite bitmaps/
    python3 plugins/spread/artwork/generate_artwork.py --preview DIR [--zoom N]

The raster, the supersampled shapes, the pixel font, the dithering quantiser
and the BMP writer come from the toolkit's drawing kit in gui/artwork/; this
file describes only Lumbrel's pictures, in the editor's logical pixels. Each
picture at each scale gets its own palette of at
most 256 colours. Pure white is reserved for the see-through key: only pixels
marked as keyed are written white, everything else is kept off it.
"""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BITMAP_DIR = os.path.join(HERE, 'bitmaps')
# The drawing kit shared by both editors' artwork lives in the toolkit folder.
sys.path.insert(0, os.path.join(HERE, '..', '..', '..', 'gui'))

from artwork.bmp_file import TABLE_OF_256, bmp_8, read_bmp_8  # noqa: E402
from artwork.palette import dithered_palette  # noqa: E402
from artwork.picture_scales import every_scale  # noqa: E402
from artwork.pixel_font_glyphs import LABEL_MIXED_CASE  # noqa: E402
from artwork.png_file import png_bytes  # noqa: E402
from artwork.raster import KEY, Raster, mix  # noqa: E402
from artwork.sampled_shapes import (  # noqa: E402
    Grid, arc_points, coverage, paint, paint_vertical_gradient)

# ---------------------------------------------------------------------------
# Colours of the family look (shared with Corvale's editor).
TEXT = (180, 210, 210)
TEAL = (78, 186, 162)
FACE_TOP = (46, 52, 57)
FACE_BOTTOM = (29, 33, 37)
HEADER = (24, 28, 31)
PANEL = (15, 19, 22)           # stereo picture display; the icons' ground
SHADOW = (9, 11, 13)
HIGHLIGHT = (66, 75, 80)
DIM_TEXT = (112, 134, 136)
MINOR_TICK = (82, 96, 100)
YELLOW = (244, 202, 52)

# ---------------------------------------------------------------------------
# Slider geometry, as the editor lays it out: the slider view starts at x 16,
# its track runs from x 18 to x 259 and the handle picture is 17 pixels wide.
SLIDER_LEFT, SLIDER_TOP = 16, 57
TRACK_START, TRACK_END = 18, 259
HANDLE_W, HANDLE_H = 17, 15
STRIP = (14, 27, 277, 49)      # stereo picture view
ABOUT_SWITCH = (215, 1, 285, 19)
SWITCH_W, SWITCH_H = 27, 13


def f32(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]


def handle_left(width):
    """Frame x of the handle's left edge for a width value: the slider draws
    it at trunc((track end - track start) * value) from its own left edge (in
    32-bit float), never left of the track start."""
    offset = int(f32(f32(TRACK_END - TRACK_START) * f32(width)))
    offset = max(offset, TRACK_START - SLIDER_LEFT)
    return SLIDER_LEFT + offset


def tick_x(width):
    """The column under the handle's centre for a width value."""
    return handle_left(width) + HANDLE_W // 2


# ---------------------------------------------------------------------------
# Stroke font for the logo and the product title: a geometric sans drawn from
# centre lines in units where the cap height is 10 and the x-height 7.

def _bowl():
    return arc_points(3.0, 6.5, 3.0, 3.5, 0, 360, 40)


# Advances are whole units so that, at scale 1, stems land on pixel centres.
STROKE_GLYPHS = {
    'H': (6, [[(0, 0), (0, 10)], [(6, 0), (6, 10)], [(0, 5), (6, 5)]]),
    'L': (5, [[(0, 0), (0, 10), (5, 10)]]),
    'l': (0, [[(0, 0), (0, 10)]]),
    'o': (6, [_bowl()]),
    'a': (6, [_bowl(), [(6, 3), (6, 10)]]),
    'b': (6, [[(0, 0), (0, 10)], _bowl()]),
    'e': (6, [[(0.1, 6.5), (6, 6.5)] + arc_points(3.0, 6.5, 3.0, 3.5, 0, 318, 36)[1:]]),
    'n': (6, [[(0, 3), (0, 10)],
              [(0, 6.2)] + arc_points(3.0, 6.2, 3.0, 3.2, 180, 0, 18) + [(6, 10)]]),
    'u': (6, [[(0, 3), (0, 6.8)] + arc_points(3.0, 6.8, 3.0, 3.2, 180, 360, 18),
              [(6, 3), (6, 10)]]),
    'm': (10, [[(0, 3), (0, 10)],
               [(0, 6.0)] + arc_points(2.5, 6.0, 2.5, 3.0, 180, 0, 14) + [(5, 10)],
               [(5, 6.0)] + arc_points(7.5, 6.0, 2.5, 3.0, 180, 0, 14) + [(10, 10)]]),
    'r': (4, [[(0, 3), (0, 10)], [(0, 6.6)] + arc_points(3.6, 6.6, 3.6, 3.6, 180, 80, 10)]),
    'v': (6, [[(0, 3), (3, 10), (6, 3)]]),
}


def stroke_text_width(text, size, gap=2):
    w = 0.0
    for i, ch in enumerate(text):
        w += STROKE_GLYPHS[ch][0] * size
        if i + 1 < len(text):
            w += gap * size
    return w


def stroke_text(grid, text, x, baseline, size, weight, gap=2):
    """Subsample set of a word whose cap height is 10 * size logical pixels;
    x is the left of the first stem's centre line."""
    hits = set()
    hw = weight / 2.0
    top = baseline - 10 * size
    for ch in text:
        adv, lines = STROKE_GLYPHS[ch]
        for line in lines:
            pts = [(x + px * size, top + py * size) for px, py in line]
            hits |= grid.polyline(pts, hw)
        x += (adv + gap) * size
    return hits


# ---------------------------------------------------------------------------
# Parts shared by several pictures.

def face_ground(img):
    img.vertical_gradient(0, 0, img.width, img.height, FACE_TOP, FACE_BOTTOM)
    img.hline(0, img.width - 1, 0, HIGHLIGHT, 0.6)
    img.hline(0, img.width - 1, img.height - 1, SHADOW, 0.8)
    img.vline(0, 0, img.height - 1, HIGHLIGHT, 0.3)
    img.vline(img.width - 1, 0, img.height - 1, SHADOW, 0.6)


def halvorn_logo(img, box):
    """Maker's mark centred in the box: the emblem, then the word mark."""
    x0, y0, x1, y1 = box
    grid = Grid(img.scale)
    cy = (y0 + y1) / 2.0
    size, weight = 1.0, 1.3
    word_w = stroke_text_width('Halvorn', size) + weight
    r, apart, gap = 4.3, 2.2, 4.0
    emblem_w = 2 * (r + apart)
    left = x0 + (x1 - x0 - (emblem_w + gap + word_w)) / 2.0
    ecx = left + emblem_w / 2.0
    # two interlocking rings: the two channels of a stereo image
    rings = set()
    for cx in (ecx - apart, ecx + apart):
        rings |= grid.ellipse(cx, cy, r, r) - grid.ellipse(cx, cy, r - 1.35, r - 1.35)
    paint(img, rings, TEAL)
    paint(img, grid.ellipse(ecx, cy, 1.0, 1.0), TEXT)
    word_x = math.floor(left + emblem_w + gap) + 0.5
    word = stroke_text(grid, 'Halvorn', word_x, cy + 5.0, size, weight)
    paint(img, word, TEXT)


def bevel_well(img, x0, y0, x1, y1, colour):
    """A recessed area whose inside is exactly (x0, y0)-(x1, y1) exclusive,
    with its rim one pixel outside."""
    img.fill(x0, y0, x1, y1, colour)
    img.hline(x0 - 1, x1, y0 - 1, SHADOW)
    img.vline(x0 - 1, y0 - 1, y1, SHADOW)
    img.hline(x0 - 1, x1, y1, HIGHLIGHT, 0.7)
    img.vline(x1, y0 - 1, y1, HIGHLIGHT, 0.7)


# ---------------------------------------------------------------------------
# The pictures.

def draw_face(scale=1):
    img = Raster(292, 100, scale=scale)
    grid = Grid(scale)
    face_ground(img)

    # header band with the maker's logo (the about switch sits over it)
    img.vertical_gradient(0, 0, 292, 21, (30, 35, 39), HEADER)
    img.hline(0, 291, 21, SHADOW)
    img.hline(0, 291, 22, HIGHLIGHT, 0.45)
    img.hline(0, 291, 0, HIGHLIGHT, 0.5)
    halvorn_logo(img, ABOUT_SWITCH)
    LABEL_MIXED_CASE.draw(img, 'STEREO IMAGE', 15, 7, DIM_TEXT)
    accent = grid.rounded_rect(14, 16, 38, 17.4, 0.7)
    paint(img, accent, TEAL, 0.9)

    # stereo picture display; rows the icons cover stay one flat colour so the
    # opaque icons sit in it seamlessly
    sx0, sy0, sx1, sy1 = STRIP
    bevel_well(img, sx0, sy0, sx1, sy1, PANEL)
    centre = sx0 + (sx1 - sx0) // 2
    for x in range(sx0 + 4, sx1 - 4):
        d = abs(x + 0.5 - (sx0 + sx1) / 2.0) / ((sx1 - sx0) / 2.0)
        img.blend(x, sy1 - 3, TEAL, 0.38 * (1.0 - d ** 2))
    for x in range(sx0 + 8, sx1 - 7, 12):
        img.blend(x, sy1 - 2, DIM_TEXT, 0.3)
    img.blend(centre, sy1 - 2, TEAL, 0.7)

    # scale: labels at the three handle positions, tick marks under the
    # handle centres, minor ticks every tenth
    label_top = 50
    for w, text in ((0.0, 'Mono'), (0.5, 'Normal'), (1.0, 'Wide')):
        LABEL_MIXED_CASE.draw_centred(img, text, tick_x(w), label_top, TEXT)
    for i in range(11):
        x = tick_x(i / 10.0)
        if i in (0, 5, 10):
            img.vline(x, SLIDER_TOP + 1, SLIDER_TOP + 3, TEAL)
        else:
            img.vline(x, SLIDER_TOP + 2, SLIDER_TOP + 3, MINOR_TICK)

    # track groove along the handle centres
    gy = SLIDER_TOP + HANDLE_H // 2
    gx0, gx1 = tick_x(0) - 3, tick_x(1) + 3
    groove = grid.rounded_rect(gx0, gy - 1.5, gx1 + 1, gy + 2.5, 2.0)
    paint(img, grid.rounded_rect(gx0, gy - 1.5, gx1 + 1, gy + 3.5, 2.0), HIGHLIGHT, 0.55)
    paint(img, groove, SHADOW)
    paint(img, grid.rounded_rect(gx0 + 1, gy - 0.5, gx1, gy + 1.5, 1.0), (6, 8, 9))
    line = grid.rounded_rect(tick_x(0), gy, tick_x(1) + 1, gy + 1, 0.5)
    paint(img, line, TEAL, 0.22)

    # switch row: the label Inv at the left under the track, switch wells
    LABEL_MIXED_CASE.draw(img, 'Inv', 19, 82, DIM_TEXT)
    for x0 in (40, 97):
        well = grid.rounded_rect(x0 - 1, 78, x0 + SWITCH_W + 1, 79 + SWITCH_H + 1, 2.5)
        paint(img, well, SHADOW, 0.85)

    # product title at the bottom right
    size, gap = 1.4, 2.7
    title_w = stroke_text_width('Lumbrel', size, gap)
    tx = 284 - title_w - 1.0
    title = stroke_text(grid, 'Lumbrel', tx, 92.0, size, 1.9, gap)
    paint(img, title, TEXT)
    sub = 'stereo width'
    LABEL_MIXED_CASE.draw(img, sub, int(tx) - 7 - LABEL_MIXED_CASE.width(sub), 86, TEAL)
    return img


def draw_handle(scale=1):
    img = Raster(HANDLE_W, HANDLE_H, scale=scale)
    grid = Grid(scale)
    # ground behind the cap: the face around the groove, so the rounded rim
    # blends into what the handle is drawn over
    ground = mix(FACE_TOP, FACE_BOTTOM, (SLIDER_TOP + 7) / 99.0)
    img.fill(0, 0, HANDLE_W, HANDLE_H, ground)
    outer = grid.rounded_rect(0, 0, HANDLE_W, HANDLE_H, 3.0)
    inner = grid.rounded_rect(1, 1, HANDLE_W - 1, HANDLE_H - 1, 2.2)
    paint(img, outer, (8, 10, 12))
    paint_vertical_gradient(img, inner, (104, 116, 122), (50, 57, 62), 1, HANDLE_H - 1)
    paint(img, grid.rounded_rect(1, 1, HANDLE_W - 1, 2.0, 1.5) & inner, (150, 164, 170), 0.5)
    for x in (4, 12):
        img.vline(x, 4, 10, (30, 35, 39), 0.8)
        img.vline(x + 1, 4, 10, (120, 134, 140), 0.35)
    c = HANDLE_W // 2
    img.vline(c, 2, HANDLE_H - 3, TEAL)
    img.vline(c - 1, 3, HANDLE_H - 4, TEAL, 0.25)
    img.vline(c + 1, 3, HANDLE_H - 4, TEAL, 0.25)
    # outside the rounded cap the picture is see-through
    key_where_uncovered(img, outer, 0.3)
    return img


def key_where_uncovered(img, shape, least_cover):
    """Makes every stored pixel the shape covers less than least_cover
    see-through, so the key follows the shape's edge at each scale."""
    cov = coverage(shape)
    for py in range(img.pixel_height):
        for px in range(img.pixel_width):
            if cov.get((px, py), 0.0) < least_cover:
                img.key_pixel(px, py)


def draw_switch(word, scale=1):
    img = Raster(SWITCH_W, 2 * SWITCH_H, scale=scale)
    grid = Grid(scale)
    for state in (0, 1):
        top = state * SWITCH_H
        ground = mix(FACE_TOP, FACE_BOTTOM, (79 + 6) / 99.0)
        img.fill(0, top, SWITCH_W, top + SWITCH_H, mix(ground, SHADOW, 0.85))
        body = grid.rounded_rect(0, top, SWITCH_W, top + SWITCH_H, 2.5)
        face = grid.rounded_rect(1, top + 1, SWITCH_W - 1, top + SWITCH_H - 1, 1.8)
        if state == 0:
            paint(img, body, (10, 12, 14))
            paint_vertical_gradient(img, face, (58, 66, 71), (36, 41, 45),
                                    top + 1, top + SWITCH_H - 1)
            paint(img, grid.rounded_rect(1, top + 1, SWITCH_W - 1, top + 2, 1.0) & face,
                  (96, 108, 114), 0.5)
            colour = (140, 160, 162)
        else:
            paint(img, body, (20, 64, 56))
            paint_vertical_gradient(img, face, (62, 156, 136), (38, 110, 96),
                                    top + 1, top + SWITCH_H - 1)
            paint(img, grid.rounded_rect(1, top + 1, SWITCH_W - 1, top + 2, 1.0) & face,
                  (150, 228, 208), 0.55)
            colour = (236, 252, 248)
        tw = LABEL_MIXED_CASE.width(word)
        x = (SWITCH_W - tw + 1) // 2
        if state == 1:
            LABEL_MIXED_CASE.draw(img, word, x, top + 4, (14, 60, 52), alpha=0.6)
        LABEL_MIXED_CASE.draw(img, word, x, top + 3, colour)
    return img


def glow_behind_title(x, y):
    dx, dy = (x - 146) / 150.0, (y - 18) / 34.0
    g = max(0.0, 1.0 - (dx * dx + dy * dy))
    return 0.10 * g * g


def draw_about(scale=1):
    img = Raster(292, 100, scale=scale)
    grid = Grid(scale)
    img.vertical_gradient(0, 0, 292, 100, (22, 27, 30), (12, 15, 17))
    img.field(0, 0, 292, 46, TEAL, glow_behind_title)
    frame = grid.rounded_rect(1, 1, 291, 99, 4) - grid.rounded_rect(2, 2, 290, 98, 3)
    paint(img, frame, TEAL, 0.45)

    size, gap = 1.6, 2.7
    title_w = stroke_text_width('Lumbrel', size, gap)
    paint(img, stroke_text(grid, 'Lumbrel', 146 - title_w / 2.0, 25.0, size, 2.2, gap), TEXT)
    LABEL_MIXED_CASE.draw_centred(img, 'Stereo Width Expander', 146, 31, TEAL)
    for x in range(96, 197):
        d = abs(x - 146) / 50.0
        img.blend(x, 42, TEAL, 0.55 * (1.0 - d * d))
    # rows 48 to 62 stay clear: the editor writes the version line there
    for x in range(96, 197):
        d = abs(x - 146) / 50.0
        img.blend(x, 67, TEAL, 0.55 * (1.0 - d * d))
    LABEL_MIXED_CASE.draw_centred(img, 'Design, DSP and code: Halvorn Audio', 146, 73, TEXT)
    LABEL_MIXED_CASE.draw_centred(img, '\u00a9 2026 Halvorn. All rights reserved.', 146, 83,
                                  DIM_TEXT)
    hint = 'click to close'
    LABEL_MIXED_CASE.draw(img, hint, 285 - LABEL_MIXED_CASE.width(hint), 89, (70, 84, 88))
    return img


def draw_speaker(letter, scale=1):
    """A speaker facing outwards (left for L, right for R) and its letter,
    on a small badge over the display's own colour."""
    img = Raster(17, 17, PANEL, scale)
    grid = Grid(scale)
    badge = grid.rounded_rect(0.5, 0.5, 16.5, 16.5, 3.2)
    inner = grid.rounded_rect(1.5, 1.5, 15.5, 15.5, 2.4)
    paint(img, badge, TEAL, 0.85)
    paint_vertical_gradient(img, inner, (36, 48, 52), (22, 30, 33), 1.5, 15.5)
    left = letter == 'L'

    def mx(x):
        return x if not left else 17.0 - x
    cone = grid.polygon([(mx(3.0), 6.5), (mx(5.0), 6.5), (mx(8.6), 3.6),
                    (mx(8.6), 13.4), (mx(5.0), 10.5), (mx(3.0), 10.5)])
    paint(img, cone, TEXT)
    LABEL_MIXED_CASE.draw(img, letter, 3 if left else 11, 5, TEAL)
    return img


def draw_centre_icon(scale=1):
    """Yellow C on white; the white is see-through when drawn. Edge pixels are
    blended against the display colour so the letter looks smooth there."""
    img = Raster(11, 11, PANEL, scale)
    grid = Grid(scale)
    ring = grid.ellipse(5.5, 5.5, 5.2, 5.2) - grid.ellipse(5.5, 5.5, 3.0, 3.0)
    cut = grid.polygon([(5.5, 5.5), (11.5, 1.2), (11.5, 9.8)])
    letter = ring - cut
    paint(img, letter, YELLOW)
    key_where_uncovered(img, letter, 0.35)
    return img


# Each drawing takes the display scale.
PICTURES = [
    (1001, draw_face),
    (1002, draw_handle),
    (1004, lambda scale: draw_switch('Inverse', scale)),
    (1005, lambda scale: draw_switch('Center', scale)),
    (1006, draw_about),
    (1007, lambda scale: draw_speaker('L', scale)),
    (1008, lambda scale: draw_speaker('R', scale)),
    (1009, draw_centre_icon),
]


# ---------------------------------------------------------------------------
# Files.

# The family colours, the display colour and the key stay exact wherever a
# pixel has them, so the icons match the face they sit on.
EXACT_COLOURS = {TEXT, TEAL, KEY, PANEL}


def bmp_bytes(img):
    palette, indexes = dithered_palette(img, EXACT_COLOURS)
    return bmp_8(img.pixel_width, img.pixel_height, palette, indexes, TABLE_OF_256)


def render_at(scale):
    """{1x id: BMP bytes} of every picture at one display scale."""
    return {rid: bmp_bytes(draw(scale)) for rid, draw in PICTURES}


def generate():
    """{resource id: BMP bytes} for every picture at every stored scale."""
    return every_scale(render_at)


# ---------------------------------------------------------------------------
# Previews.

def mock_editor(pics, width, show_centre, swapped, inverse_on, centre_on):
    """The editor as it will be composed from the pictures, for previews."""
    rows = [list(r) for r in pics[1001]]

    def blit(src, x0, y0, sy=0, h=None, keyed=False):
        h = len(src) if h is None else h
        for y in range(h):
            for x, c in enumerate(src[sy + y]):
                if not (keyed and c == KEY):
                    rows[y0 + y][x0 + x] = c
    x0, y0 = STRIP[0], STRIP[1]
    w, l = STRIP[2] - STRIP[0], 17
    off = int(f32((1.0 - width) * f32(w - l)) / 2.0)
    for x in range(x0 + off + l, x0 + w - l - off + 1):
        rows[y0 + l // 2][x] = (127, 127, 127)
    first, second = (pics[1008], pics[1007]) if swapped else (pics[1007], pics[1008])
    blit(first, x0 + off, y0)
    blit(second, x0 + w - l - off, y0)
    if show_centre:
        blit(pics[1009], x0 + w // 2 - 11 // 2 - 1, y0 + 3, keyed=True)
    blit(pics[1002], handle_left(width), SLIDER_TOP, keyed=True)
    blit(pics[1004], 40, 79, inverse_on * SWITCH_H, SWITCH_H)
    blit(pics[1005], 97, 79, centre_on * SWITCH_H, SWITCH_H)
    return rows


def main(argv):
    out = BITMAP_DIR
    preview, zoom = None, 4
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == '--preview':
            preview = args.pop(0)
        elif a == '--zoom':
            zoom = int(args.pop(0))
        else:
            out = a
    files = generate()
    os.makedirs(out, exist_ok=True)
    for rid, data in files.items():
        with open(os.path.join(out, '%d.bmp' % rid), 'wb') as f:
            f.write(data)
    if preview:
        os.makedirs(preview, exist_ok=True)
        pictures = {rid: read_bmp_8(data) for rid, data in files.items()}
        for rid, rows in pictures.items():
            with open(os.path.join(preview, '%d.png' % rid), 'wb') as f:
                f.write(png_bytes(rows, zoom))
        for name, width, centre, swapped, inv, cen in (
                ('default', 0.5, False, False, 0, 0), ('mono', 0.0, True, False, 0, 1),
                ('inverted', 0.8, False, True, 1, 0)):
            rows = mock_editor(pictures, width, centre, swapped, inv, cen)
            with open(os.path.join(preview, 'mock_%s.png' % name), 'wb') as f:
                f.write(png_bytes(rows, zoom))
        # the about picture with a stand-in for the editor's version line
        about = draw_about()
        LABEL_MIXED_CASE.draw_centred(about, 'Version 1.1', 146, 52, TEXT)
        with open(os.path.join(preview, 'mock_about.png'), 'wb') as f:
            f.write(png_bytes(read_bmp_8(bmp_bytes(about)), zoom))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
