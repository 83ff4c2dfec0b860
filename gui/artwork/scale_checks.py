"""Measures shared by the products' artwork tests: how a picture stored at an
integer scale compares with its 1x rendering, and whether a keyed picture's
see-through white stays exact."""

from .raster import KEY

# A painted colour this close to the key in every channel, but not on it,
# would look see-through to the eye and still be drawn: a fringe.
NEAR_KEY = 32


def near_key_pixels(rows):
    """(x, y) of every pixel near the key colour without being it."""
    return [(x, y) for y, row in enumerate(rows) for x, c in enumerate(row)
            if c != KEY and all(255 - v < NEAR_KEY for v in c)]


def box_shrink(rows, scale):
    """Each scale x scale block averaged into one pixel: the picture seen at 1x."""
    height, width = len(rows) // scale, len(rows[0]) // scale
    area = scale * scale
    return [[tuple(sum(rows[y * scale + j][x * scale + i][c]
                       for j in range(scale) for i in range(scale)) / area for c in range(3))
             for x in range(width)] for y in range(height)]


def colour_difference(a_rows, b_rows, where=None):
    """(mean absolute difference per channel, share of channel samples that
    differ by more than 32) over the pixels where(x, y) allows."""
    total, far, count = 0.0, 0, 0
    for y, (a_row, b_row) in enumerate(zip(a_rows, b_rows)):
        for x, (a, b) in enumerate(zip(a_row, b_row)):
            if where is not None and not where(x, y):
                continue
            for u, v in zip(a, b):
                d = abs(u - v)
                total += d
                far += d > 32
                count += 3
    return total / max(count, 1), far / max(count, 1)


def key_share(rows, scale):
    """For each 1x pixel, the share of its scale x scale block that is key."""
    height, width = len(rows) // scale, len(rows[0]) // scale
    area = float(scale * scale)
    return [[sum(rows[y * scale + j][x * scale + i] == KEY
                 for j in range(scale) for i in range(scale)) / area
             for x in range(width)] for y in range(height)]


def on_key_edge(rows, x, y):
    """Whether the 1x pixel has a 4-neighbour on the other side of the key's edge."""
    keyed = rows[y][x] == KEY
    for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
        if 0 <= ny < len(rows) and 0 <= nx < len(rows[0]) and (rows[ny][nx] == KEY) != keyed:
            return True
    return False


def key_mismatches(base_rows, scaled_rows, scale):
    """1x pixels whose block at the scale is mostly on the other side of the
    key, split into (on the 1x key edge, inside)."""
    share = key_share(scaled_rows, scale)
    edge, inside = [], []
    for y, row in enumerate(base_rows):
        for x, c in enumerate(row):
            if (c == KEY) != (share[y][x] >= 0.5):
                (edge if on_key_edge(base_rows, x, y) else inside).append((x, y))
    return edge, inside


def assert_shrinks_back(test, base_rows, scaled_rows, scale):
    """An opaque picture at a scale, each block averaged, gives the 1x picture
    back up to the edges, which each scale anti-aliases over one of its own
    pixels, and any dither: on average within 1.5 levels per channel, and
    under 0.2 % of channel samples off by more than 32."""
    mean, far = colour_difference(box_shrink(scaled_rows, scale), base_rows)
    test.assertLess(mean, 1.5)
    test.assertLess(far, 0.002)


def assert_key_follows_the_shape(test, base_rows, scaled_rows, scale):
    """A keyed picture at a scale: no colour near the key, the key where the
    1x key is (a block may fall on the other side only at the 1x key's edge,
    and at most half of those do) and, away from the edge, the 1x colours:
    within 2 levels on average, none off by more than 32."""
    test.assertEqual(near_key_pixels(scaled_rows), [])
    edge, inside = key_mismatches(base_rows, scaled_rows, scale)
    test.assertEqual(inside, [])
    edge_pixels = sum(on_key_edge(base_rows, x, y) for y in range(len(base_rows))
                      for x in range(len(base_rows[0])))
    test.assertLessEqual(len(edge), edge_pixels // 2)
    share = key_share(scaled_rows, scale)

    def opaque_inside(x, y):
        return base_rows[y][x] != KEY and share[y][x] == 0 and not on_key_edge(base_rows, x, y)
    mean, far = colour_difference(box_shrink(scaled_rows, scale), base_rows, opaque_inside)
    test.assertLess(mean, 2.0)
    test.assertEqual(far, 0.0)
