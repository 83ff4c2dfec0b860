"""Checks the parts of the drawing kit that the committed pictures do not pin
down byte for byte: the quantisers' limits and both colour-table layouts.

Run:  python3 -m unittest discover -s gui/artwork -p 'test_*.py'
"""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from artwork.bmp_file import TABLE_OF_256, TABLE_OF_USED_COLOURS, bmp_8, read_bmp_8  # noqa: E402
from artwork.palette import OFF_KEY, dithered_palette, exact_palette  # noqa: E402
from artwork.distance_shapes import disc  # noqa: E402
from artwork.picture_scales import scaled_picture_id  # noqa: E402
from artwork.pixel_font_glyphs import TINY_CAPITALS  # noqa: E402
from artwork.raster import BLACK, KEY, Raster  # noqa: E402
from artwork.scale_checks import box_shrink  # noqa: E402


def spectrum(width=64, height=16):
    """A picture whose every pixel has a colour of its own."""
    pic = Raster(width, height)
    for y in range(height):
        for x in range(width):
            pic.set(x, y, (x * 4 + 0.3, y * 16 + 0.6, (x + y) * 3 + 0.2))
    return pic


class Quantisers(unittest.TestCase):
    def test_dither_fits_many_colours_into_256_and_stays_close(self):
        pic = spectrum()
        palette, indexes = dithered_palette(pic, set())
        self.assertLessEqual(len(palette), 256)
        self.assertGreater(len(palette), 128)
        # Coarser rounding, not a flattened picture: every pixel stays near its colour.
        for i, wanted in enumerate(c for row in pic.rows for c in row):
            got = palette[indexes[i]]
            self.assertLess(max(abs(g - w) for g, w in zip(got, wanted)), 32, i)

    def test_only_keyed_pixels_become_the_key(self):
        pic = Raster(4, 4, (20, 30, 40))
        pic.set(1, 1, KEY)
        pic.key(2, 2)
        palette, indexes = dithered_palette(pic, {(20, 30, 40)})
        colour = lambda x, y: palette[indexes[y * 4 + x]]
        self.assertEqual(colour(1, 1), OFF_KEY)
        self.assertEqual(colour(2, 2), KEY)
        self.assertEqual(colour(0, 0), (20, 30, 40))

    def test_exact_palette_refuses_more_than_256_colours(self):
        with self.assertRaises(ValueError):
            exact_palette(spectrum())


class EightBitFiles(unittest.TestCase):
    def test_both_colour_tables_read_back_the_same_pixels(self):
        palette = [(0, 0, 0), (10, 200, 30), (255, 255, 255)]
        indexes = [0, 1, 2, 1, 2, 0, 2, 2, 1, 0, 0, 1, 1, 1, 2]  # 5 x 3, rows padded
        expected = [[palette[i] for i in indexes[y * 5:(y + 1) * 5]] for y in range(3)]
        for table, used, important in ((TABLE_OF_USED_COLOURS, 3, 3), (TABLE_OF_256, 256, 0)):
            with self.subTest(table=table):
                data = bmp_8(5, 3, palette, indexes, table)
                self.assertEqual(struct.unpack_from("<II", data, 46), (used, important))
                self.assertEqual(len(data), 14 + 40 + 4 * used + 8 * 3)
                self.assertEqual(read_bmp_8(data), expected)


class Scales(unittest.TestCase):
    def test_a_logical_pixel_is_a_block_at_integer_scales_and_its_area_at_others(self):
        for scale in (1, 2, 3, 1.5, 2.25):
            with self.subTest(scale=scale):
                pic = Raster(4, 4, BLACK, scale)
                pic.blend(1, 2, (255, 255, 255))
                shares = [p[0] / 255.0 for row in pic.rows for p in row]
                self.assertAlmostEqual(sum(shares), scale * scale)
                if scale == int(scale):
                    lit = {(x, y) for y, row in enumerate(pic.rows)
                           for x, p in enumerate(row) if p[0] == 255}
                    self.assertEqual(lit, {(scale + i, 2 * scale + j)
                                           for i in range(scale) for j in range(scale)})
                    self.assertEqual(sum(shares), len(lit))

    def test_pixel_text_at_an_integer_scale_is_the_1x_text_in_blocks(self):
        small, big = Raster(40, 7), Raster(40, 7, scale=3)
        for pic in (small, big):
            TINY_CAPITALS.draw(pic, "+24 DB", 1, 1, (180, 210, 210))
        self.assertEqual(box_shrink(big.rows, 3), small.rows)
        self.assertTrue(all(len(set(big.rows[y][x:x + 3])) == 1 for y in range(21)
                            for x in range(0, 120, 3)))

    def test_edges_stay_one_stored_pixel_soft_at_every_scale(self):
        # A disc's anti-aliased rim is one stored pixel wide at 3x as at 1x:
        # along a row through its centre only the two rim pixels are partial.
        for scale in (1, 3):
            with self.subTest(scale=scale):
                pic = Raster(12, 3, BLACK, scale)
                disc(pic, 6.0, 1.5, 4.3, (255, 255, 255))
                row = [p[0] for p in pic.rows[pic.pixel_height // 2]]
                self.assertEqual(sum(0 < v < 255 for v in row), 2)

    def test_stored_scales_have_their_own_ids(self):
        self.assertEqual([scaled_picture_id(1001, s) for s in (1, 2, 3)], [1001, 2001, 3001])
        with self.assertRaises(ValueError):
            scaled_picture_id(1001, 4)


if __name__ == "__main__":
    unittest.main()
