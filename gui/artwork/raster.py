"""The picture every drawing call paints on."""

BLACK = (0, 0, 0)
# The toolkit draws keyed pictures with white as the see-through colour.
KEY = (255, 255, 255)


def mix(a, b, t):
    """The colour t of the way from a to b."""
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


class Raster:
    """An RGB picture held as floats, so blends round only once, when the file
    is written. Pixels marked as keyed are meant to be see-through; any paint
    over one makes it opaque again. The pixel (x, y) covers the area
    [x, x + 1) x [y, y + 1)."""

    def __init__(self, width, height, colour=BLACK):
        self.width, self.height = width, height
        ground = tuple(float(c) for c in colour)
        self.rows = [[ground] * width for _ in range(height)]
        self.keyed = [[False] * width for _ in range(height)]

    def set(self, x, y, colour):
        """Replaces the pixel outright, without blending."""
        self.rows[y][x] = tuple(float(c) for c in colour)
        self.keyed[y][x] = False

    def key(self, x, y):
        self.rows[y][x] = tuple(float(c) for c in KEY)
        self.keyed[y][x] = True

    def blend(self, x, y, colour, alpha=1.0):
        """Paints colour over the pixel with the given opacity; clipped."""
        if alpha <= 0.0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        row = self.rows[y]
        row[x] = mix(row[x], colour, min(alpha, 1.0))
        self.keyed[y][x] = False

    def fill(self, left, top, right, bottom, colour, alpha=1.0):
        """Fills [left, right) x [top, bottom)."""
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                self.blend(x, y, colour, alpha)

    def vertical_gradient(self, left, top, right, bottom, top_colour, bottom_colour):
        """Fills [left, right) x [top, bottom) from top_colour on the first row
        to bottom_colour on the last."""
        span = max(bottom - top - 1, 1)
        for y in range(top, bottom):
            self.fill(left, y, right, y + 1, mix(top_colour, bottom_colour, (y - top) / span))

    def hline(self, x0, x1, y, colour, alpha=1.0):
        """One-pixel line over x0..x1 inclusive."""
        self.fill(x0, y, x1 + 1, y + 1, colour, alpha)

    def vline(self, x, y0, y1, colour, alpha=1.0):
        """One-pixel line over y0..y1 inclusive."""
        self.fill(x, y0, x + 1, y1 + 1, colour, alpha)

    def crop(self, left, top, width, height):
        part = Raster(width, height)
        part.rows = [list(self.rows[top + y][left:left + width]) for y in range(height)]
        part.keyed = [list(self.keyed[top + y][left:left + width]) for y in range(height)]
        return part

    def paste(self, other, left, top):
        for y in range(other.height):
            self.rows[top + y][left:left + other.width] = list(other.rows[y])
            self.keyed[top + y][left:left + other.width] = list(other.keyed[y])
