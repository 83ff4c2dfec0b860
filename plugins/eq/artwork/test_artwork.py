"""Checks the committed editor pictures against the geometry the editor code
relies on, and that the generator still reproduces them byte for byte.

Run:  python3 -m unittest discover -s plugins/eq/artwork -p 'test_*.py'
"""

import math
import os
import struct
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
BITMAPS = os.path.join(HERE, "bitmaps")
sys.path.insert(0, HERE)

import generate_artwork  # noqa: E402
from artwork.bmp_file import read_bmp  # noqa: E402
from artwork.picture_scales import STORED_SCALES, scaled_picture_id  # noqa: E402
from artwork.scale_checks import assert_key_follows_the_shape, assert_shrinks_back  # noqa: E402

BASE_IDS = [1001, 1002, 1003, 1004, 1005, 1006]
KEYED_IDS = [1005]
# The face and the about picture are stored with 256 colours at 2x and 3x.
EDITOR_SIZED_IDS = [1001, 1006]


class Bmp:
    """Minimal reader for uncompressed bottom-up 8- and 24-bit BMP files."""

    def __init__(self, data):
        magic, file_size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
        (info_size, self.width, self.height, planes, self.bits, compression, _, _, _,
         colours_used, _) = struct.unpack_from("<IiiHHIIiiII", data, 14)
        assert magic == b"BM" and file_size == len(data), "not a whole BMP file"
        assert info_size == 40 and planes == 1 and compression == 0, "unexpected BMP header"
        self.palette = []
        if self.bits == 8:
            count = colours_used or 256
            for i in range(count):
                b, g, r, _ = data[54 + 4 * i:58 + 4 * i]
                self.palette.append((r, g, b))
        stride = (self.width * self.bits // 8 + 3) & ~3
        assert offset + stride * self.height == len(data), "image size does not match header"
        self.rows = []
        for y in range(self.height):
            row = data[offset + (self.height - 1 - y) * stride:]
            if self.bits == 24:
                self.rows.append([(row[3 * x + 2], row[3 * x + 1], row[3 * x]) for x in range(self.width)])
            else:
                self.rows.append([self.palette[row[x]] for x in range(self.width)])

    def pixel(self, x, y):
        return self.rows[y][x]

    def luma(self, x, y):
        r, g, b = self.rows[y][x]
        return 0.299 * r + 0.587 * g + 0.114 * b


def load(rid):
    with open(os.path.join(BITMAPS, "%d.bmp" % rid), "rb") as f:
        return Bmp(f.read())


# The response view's rectangle in the editor and the marks it must carry.
VIEW_LEFT, VIEW_TOP, VIEW_WIDTH, VIEW_HEIGHT = 9, 29, 230, 77
LEVEL_ROWS = {8, 23, 38, 53, 68}
MARK_FREQS = [20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000]


def column_of(hz):
    decades = struct.unpack("<f", struct.pack("<f", math.log10(1000.0) / 201))[0]
    return int(math.log10(hz * 0.05) / decades + 21 + 0.5)


class PictureFormat(unittest.TestCase):
    def test_sizes_and_depths(self):
        table = {1001: (253, 328, 24), 1002: (23, 30, 24), 1003: (17, 30, 24),
                 1004: (23, 30, 24), 1005: (6, 6, 8), 1006: (253, 328, 24)}
        for rid, (w, h, bits) in table.items():
            with self.subTest(rid=rid):
                bmp = load(rid)
                self.assertEqual((bmp.width, bmp.height, bmp.bits), (w, h, bits))

    def test_two_state_pictures_differ_clearly(self):
        for rid in (1002, 1003, 1004):
            with self.subTest(rid=rid):
                bmp = load(rid)
                half = bmp.height // 2
                diff = sum(abs(bmp.luma(x, y) - bmp.luma(x, y + half))
                           for y in range(half) for x in range(bmp.width))
                self.assertGreater(diff / (half * bmp.width), 8.0)

    def test_handle_dot_is_keyed_on_white(self):
        bmp = load(1005)
        for corner in ((0, 0), (5, 0), (0, 5), (5, 5)):
            self.assertEqual(bmp.pixel(*corner), (255, 255, 255))
        for centre in ((2, 2), (3, 2), (2, 3), (3, 3)):
            self.assertNotEqual(bmp.pixel(*centre), (255, 255, 255))
        # A pale fringe would show as a halo on the dark knobs.
        for y in range(6):
            for x in range(6):
                if bmp.pixel(x, y) != (255, 255, 255):
                    self.assertLess(bmp.luma(x, y), 230)


class EditorFace(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.face = load(1001)

    def bright(self, x, y):
        # Major grid lines stand well above the graph's dark ground; the minor
        # lines and the ground stay below this.
        return self.face.luma(VIEW_LEFT + x, VIEW_TOP + y) >= 40

    def test_level_marks_lie_on_the_scale_rows(self):
        rows = {y for y in range(VIEW_HEIGHT)
                if sum(self.bright(x, y) for x in range(21, 223)) > 150}
        self.assertEqual(rows, LEVEL_ROWS)

    def test_frequency_marks_lie_on_the_curve_columns(self):
        expected = {column_of(f) for f in MARK_FREQS}
        self.assertEqual(expected, {21, 48, 68, 88, 115, 135, 155, 182, 202, 222})
        columns = {x for x in range(VIEW_WIDTH)
                   if sum(self.bright(x, y) for y in range(8, 69)) > 45}
        self.assertEqual(columns, expected)

    def test_number_boxes_are_black_under_the_fields(self):
        for band in range(4):
            dx = 59 * band
            for top in (146, 224, 262):
                with self.subTest(band=band, top=top):
                    for y in range(top, top + 14):
                        for x in range(13 + dx, 62 + dx):
                            self.assertEqual(self.face.pixel(x, y), (0, 0, 0))
                    self.assertNotEqual(self.face.pixel(12 + dx, top + 7), (0, 0, 0))
                    self.assertNotEqual(self.face.pixel(62 + dx, top + 7), (0, 0, 0))

    def test_handle_dot_always_lands_on_a_knob_face(self):
        # The knob draws the 6 x 6 dot centred on its point for the value, at
        # radius - 5 from the rectangle's middle, over a 270 degree sweep.
        knobs = [(16, 171, 44), (27, 181, 22), (26, 283, 23)]
        misses = []
        for band in range(4):
            for left, top, width in knobs:
                radius = width / 2.0
                for step in range(21):
                    angle = 3.9269907 - 4.712389 * step / 20.0
                    px = int(radius + math.cos(angle) * (radius - 5) + 0.5)
                    py = int(radius - math.sin(angle) * (radius - 5) + 0.5)
                    x, y = left + 59 * band + px, top + py
                    panel = self.face.luma(2, y)
                    for ox, oy in ((-1, -1), (0, -1), (-1, 0), (0, 0)):
                        if self.face.luma(x + ox, y + oy) <= panel + 8:
                            misses.append((band, left, step, x + ox, y + oy))
        self.assertEqual(misses, [])

    def test_band_switch_ground_is_the_same_in_every_column(self):
        # One switch picture serves all four bands, so the face under it must
        # not change from column to column.
        def ground(band):
            return [self.face.pixel(x + 59 * band, y) for y in range(120, 135) for x in range(12, 29)]
        for band in range(1, 4):
            self.assertEqual(ground(band), ground(0))

    def test_title_under_the_about_switch(self):
        ink = sum(self.face.luma(x, y) > 150 for y in range(3, 26) for x in range(12, 117))
        self.assertGreater(ink, 150)


class AboutPicture(unittest.TestCase):
    def test_version_line_area_is_clear(self):
        about = load(1006)
        lumas = [about.luma(x, y) for y in range(220, 235) for x in range(253)]
        self.assertLess(max(lumas) - min(lumas), 20)
        self.assertLess(max(lumas), 60)

    def test_product_name_is_shown(self):
        about = load(1006)
        ink = sum(about.luma(x, y) > 150 for y in range(0, 120) for x in range(253))
        self.assertGreater(ink, 300)


class ScaledPictures(unittest.TestCase):
    """The 2x and 3x renderings against the 1x pictures they stand in for."""

    @classmethod
    def setUpClass(cls):
        cls.files = {}
        for base in BASE_IDS:
            for scale in STORED_SCALES:
                rid = scaled_picture_id(base, scale)
                with open(os.path.join(BITMAPS, "%d.bmp" % rid), "rb") as f:
                    cls.files[base, scale] = read_bmp(f.read())

    def scaled(self):
        for base in BASE_IDS:
            for scale in STORED_SCALES[1:]:
                yield base, scale, self.files[base, 1], self.files[base, scale]

    def test_exactly_scale_times_the_1x_size(self):
        for base, scale, (w, h, bits, _), (sw, sh, sbits, _) in self.scaled():
            with self.subTest(rid=base, scale=scale):
                self.assertEqual((sw, sh), (w * scale, h * scale))
                self.assertEqual(sbits, 8 if base in EDITOR_SIZED_IDS else bits)

    def test_number_boxes_stay_exactly_black_at_every_scale(self):
        # The fields paint black over them; the dither must not touch them.
        for scale in STORED_SCALES[1:]:
            rows = self.files[1001, scale][3]
            for band in range(4):
                for top in (146, 224, 262):
                    with self.subTest(scale=scale, band=band, top=top):
                        box = {rows[y][x] for y in range(top * scale, (top + 14) * scale)
                               for x in range((13 + 59 * band) * scale, (62 + 59 * band) * scale)}
                        self.assertEqual(box, {(0, 0, 0)})

    def test_opaque_pictures_shrink_back_to_their_1x_rendering(self):
        for base, scale, (_, _, _, rows), (_, _, _, big) in self.scaled():
            if base not in KEYED_IDS:
                with self.subTest(rid=base, scale=scale):
                    assert_shrinks_back(self, rows, big, scale)

    def test_keyed_pictures_keep_their_shape_and_an_exact_key(self):
        for base, scale, (_, _, _, rows), (_, _, _, big) in self.scaled():
            if base in KEYED_IDS:
                with self.subTest(rid=base, scale=scale):
                    assert_key_follows_the_shape(self, rows, big, scale)


class Generator(unittest.TestCase):
    def test_regenerating_reproduces_the_committed_files(self):
        rendered = generate_artwork.render_all()
        self.assertEqual(sorted(rendered),
                         sorted(scaled_picture_id(b, s) for b in BASE_IDS for s in STORED_SCALES))
        for rid, data in rendered.items():
            with self.subTest(rid=rid):
                with open(os.path.join(BITMAPS, "%d.bmp" % rid), "rb") as f:
                    self.assertTrue(f.read() == data, "bitmaps/%d.bmp is stale; rerun the generator" % rid)


if __name__ == "__main__":
    unittest.main()
