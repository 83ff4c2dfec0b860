#!/usr/bin/env python3
"""Checks the committed editor pictures: sizes, format, the scale marks under
the slider handle, the see-through white, and that the generator reproduces
every file byte for byte.

    python3 -m unittest discover -s plugins/spread/artwork -p 'test_*.py'
"""

import os
import struct
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
BITMAPS = os.path.join(HERE, 'bitmaps')
# The drawing kit shared by both editors' artwork lives in the toolkit folder.
sys.path.insert(0, os.path.join(HERE, '..', '..', '..', 'gui'))

from artwork.picture_scales import STORED_SCALES, scaled_picture_id  # noqa: E402
from artwork.scale_checks import assert_key_follows_the_shape, assert_shrinks_back  # noqa: E402

WHITE = (255, 255, 255)
TEXT = (180, 210, 210)
TEAL = (78, 186, 162)

SIZES = {
    1001: (292, 100), 1002: (17, 15), 1004: (27, 26), 1005: (27, 26),
    1006: (292, 100), 1007: (17, 17), 1008: (17, 17), 1009: (11, 11),
}
KEYED_IDS = (1002, 1009)
# Every stored rendering: {resource id: (1x id, scale)}.
RENDERINGS = {scaled_picture_id(rid, s): (rid, s) for rid in SIZES for s in STORED_SCALES}


def load(rid):
    with open(os.path.join(BITMAPS, '%d.bmp' % rid), 'rb') as f:
        return f.read()


def decode(data):
    """Header fields and top-down RGB rows of an uncompressed 8-bit BMP."""
    magic, file_size, _, _, offset = struct.unpack_from('<2sIHHI', data, 0)
    (hsize, w, h, planes, bits, compression, _, _, _,
     used, _) = struct.unpack_from('<IiiHHIIiiII', data, 14)
    info = dict(magic=magic, file_size=file_size, hsize=hsize, width=w,
                height=h, planes=planes, bits=bits, compression=compression)
    count = used or (1 << bits)
    at = 14 + hsize
    palette = [(data[at + 4 * i + 2], data[at + 4 * i + 1], data[at + 4 * i])
               for i in range(count)]
    stride = (w + 3) & ~3
    rows = []
    for y in range(abs(h)):
        src = offset + (abs(h) - 1 - y if h > 0 else y) * stride
        rows.append([palette[data[src + x]] for x in range(w)])
    return info, rows


def f32(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]


def slider_handle_left(width):
    """Where the width slider draws its handle: view (16, 57, 277, 72), track
    from x 18 to x 259, left = trunc((end - start) * value) in 32-bit float
    from the view's left, never left of the track start."""
    view_left, start, end = 16, 18, 259
    offset = int(f32(f32(end - start) * f32(width)))
    return view_left + max(offset, start - view_left)


class Pictures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.raw = {rid: load(rid) for rid in RENDERINGS}
        cls.pics = {rid: decode(data) for rid, data in cls.raw.items()}

    def test_format_and_size(self):
        # Every scale's picture is exactly that many times the 1x size.
        for rid, (base, scale) in RENDERINGS.items():
            w, h = SIZES[base]
            w, h = w * scale, h * scale
            info, _ = self.pics[rid]
            with self.subTest(rid=rid):
                self.assertEqual(info['magic'], b'BM')
                self.assertEqual(info['file_size'], len(self.raw[rid]))
                self.assertEqual(info['hsize'], 40)
                self.assertEqual((info['width'], info['height']), (w, h))
                self.assertEqual(info['planes'], 1)
                self.assertEqual(info['bits'], 8)
                self.assertEqual(info['compression'], 0)

    def test_scale_ticks_sit_under_the_handle_centre(self):
        # the fresh effect's handle (width 0.5) has its left edge at 136
        self.assertEqual(slider_handle_left(0.5), 136)
        _, face = self.pics[1001]
        _, handle = self.pics[1002]
        half = len(handle[0]) // 2
        # the handle's own centre mark is the column the ticks must meet
        self.assertEqual(handle[7][half], TEAL)
        for width, centre in ((0.0, 26), (0.5, 144), (1.0, 265)):
            with self.subTest(width=width):
                self.assertEqual(slider_handle_left(width) + half, centre)
                marked = {x for x in range(centre - 8, centre + 9)
                          for y in range(57, 62) if face[y][x] == TEAL}
                self.assertEqual(marked, {centre})

    def test_labels_stand_over_their_ticks(self):
        _, face = self.pics[1001]
        for centre in (26, 144, 265):
            with self.subTest(centre=centre):
                columns = [x for x in range(centre - 20, centre + 21)
                           for y in range(49, 57) if face[y][x] == TEXT]
                self.assertTrue(columns)
                mid = (min(columns) + max(columns)) / 2.0
                self.assertLessEqual(abs(mid - centre), 1.0)

    def test_centre_icon_is_yellow_on_see_through_white(self):
        _, icon = self.pics[1009]
        border = icon[0] + icon[-1] + [r[0] for r in icon] + [r[-1] for r in icon]
        self.assertGreater(sum(p == WHITE for p in border) / len(border), 0.6)
        for x, y in ((0, 0), (10, 0), (0, 10), (10, 10), (5, 5)):
            self.assertEqual(icon[y][x], WHITE, (x, y))
        yellow = [p for row in icon for p in row
                  if p[0] > 200 and p[1] > 150 and p[2] < 100]
        self.assertGreater(len(yellow), 12)

    def test_handle_is_keyed_outside_its_rounded_cap(self):
        _, handle = self.pics[1002]
        for x, y in ((0, 0), (16, 0), (0, 14), (16, 14)):
            self.assertEqual(handle[y][x], WHITE, (x, y))
        inside = [p for row in handle[2:-2] for p in row[2:-2]]
        self.assertNotIn(WHITE, inside)

    def test_opaque_pictures_avoid_the_key_colour(self):
        for rid, (base, _) in RENDERINGS.items():
            if base in KEYED_IDS:
                continue
            _, rows = self.pics[rid]
            with self.subTest(rid=rid):
                self.assertNotIn(WHITE, [p for row in rows for p in row])

    def scaled(self):
        for rid, (base, scale) in RENDERINGS.items():
            if scale > 1:
                yield rid, base, scale, self.pics[base][1], self.pics[rid][1]

    def test_opaque_pictures_shrink_back_to_their_1x_rendering(self):
        for rid, base, scale, rows, big in self.scaled():
            if base not in KEYED_IDS:
                with self.subTest(rid=rid):
                    assert_shrinks_back(self, rows, big, scale)

    def test_keyed_pictures_keep_their_shape_and_an_exact_key(self):
        for rid, base, scale, rows, big in self.scaled():
            if base in KEYED_IDS:
                with self.subTest(rid=rid):
                    assert_key_follows_the_shape(self, rows, big, scale)

    def test_switches_stack_an_unlit_and_a_lit_state(self):
        def brightness(rows):
            return sum(sum(p) for row in rows for p in row) / (len(rows) * len(rows[0]))
        for rid in (1004, 1005):
            _, rows = self.pics[rid]
            with self.subTest(rid=rid):
                off, on = rows[:13], rows[13:]
                self.assertGreater(brightness(on), brightness(off) + 60)

    def test_speaker_icons_sit_flush_in_the_display(self):
        _, face = self.pics[1001]
        ground = face[30][20]
        # rows 27 to 43 of the display are where the icons travel: one colour
        for y in range(27, 44):
            self.assertEqual(set(face[y][14:277]), {ground}, y)
        for rid in (1007, 1008):
            _, icon = self.pics[rid]
            self.assertEqual(icon[0][0], ground, rid)
        self.assertNotEqual(self.pics[1007][1], self.pics[1008][1])

    def test_about_picture_leaves_the_version_line_free(self):
        _, about = self.pics[1006]
        # the editor writes "Version 1.1" centred in (0, 48, 292, 63)
        band = [p for row in about[48:63] for p in row[60:232]]
        self.assertLess(max(sum(p) for p in band), 3 * 70)

    def test_generator_reproduces_the_committed_files(self):
        sys.path.insert(0, HERE)
        try:
            import generate_artwork
        finally:
            sys.path.remove(HERE)
        fresh = generate_artwork.generate()
        self.assertEqual(sorted(fresh), sorted(RENDERINGS))
        for rid, data in fresh.items():
            with self.subTest(rid=rid):
                self.assertTrue(data == self.raw[rid], 'regenerated %d.bmp differs' % rid)


if __name__ == '__main__':
    unittest.main()
