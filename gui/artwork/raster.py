"""The picture every drawing call paints on."""

import math

BLACK = (0, 0, 0)
# The toolkit draws keyed pictures with white as the see-through colour.
KEY = (255, 255, 255)


def mix(a, b, t):
    """The colour t of the way from a to b."""
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def pixel_length(logical, scale):
    """Device pixels a logical length takes at a display scale, rounded half up:
    the size the toolkit asks for too."""
    return int(math.floor(logical * scale + 0.5))


class Raster:
    """An RGB picture held as floats, so blends round only once, when the file
    is written. Pixels marked as keyed are meant to be see-through; any paint
    over one makes it opaque again.

    Drawing calls take logical coordinates, the editor's own pixels; scale is
    the number of device pixels per logical pixel, so the same drawing renders
    the picture for any display scale. width and height are logical;
    pixel_width and pixel_height count the stored pixels. The device pixel
    (px, py) covers the logical area [px, px + 1) x [py, py + 1) / scale, so at
    scale 1 a logical pixel is a device pixel and nothing is resampled."""

    def __init__(self, width, height, colour=BLACK, scale=1):
        self.width, self.height, self.scale = width, height, scale
        self.pixel_width = pixel_length(width, scale)
        self.pixel_height = pixel_length(height, scale)
        ground = tuple(float(c) for c in colour)
        self.rows = [[ground] * self.pixel_width for _ in range(self.pixel_height)]
        self.keyed = [[False] * self.pixel_width for _ in range(self.pixel_height)]

    # Device pixels -------------------------------------------------------

    def set_pixel(self, px, py, colour):
        """Replaces the device pixel outright, without blending."""
        self.rows[py][px] = tuple(float(c) for c in colour)
        self.keyed[py][px] = False

    def key_pixel(self, px, py):
        self.rows[py][px] = tuple(float(c) for c in KEY)
        self.keyed[py][px] = True

    def blend_pixel(self, px, py, colour, alpha=1.0):
        """Paints colour over the device pixel with the given opacity; clipped."""
        if alpha <= 0.0 or not (0 <= px < self.pixel_width and 0 <= py < self.pixel_height):
            return
        row = self.rows[py]
        row[px] = mix(row[px], colour, min(alpha, 1.0))
        self.keyed[py][px] = False

    def centre(self, px, py):
        """Logical coordinates of a device pixel's centre."""
        return (px + 0.5) / self.scale, (py + 0.5) / self.scale

    def device_span(self, low, high, limit):
        """(device index, share covered) of every device pixel that the
        logical interval [low, high) covers, clipped to [0, limit)."""
        a, b = low * self.scale, high * self.scale
        for p in range(max(int(math.floor(a)), 0), min(int(math.ceil(b)), limit)):
            share = min(p + 1, b) - max(p, a)
            if share > 0.0:
                yield p, share

    def pixels_covering(self, left, top, right, bottom):
        """Every device pixel whose centre lies in the logical area; what a
        hard-edged logical cell (a font pixel, a keyed pixel) becomes."""
        s = self.scale
        for py in range(max(int(math.ceil(top * s - 0.5)), 0),
                        min(int(math.ceil(bottom * s - 0.5)), self.pixel_height)):
            for px in range(max(int(math.ceil(left * s - 0.5)), 0),
                            min(int(math.ceil(right * s - 0.5)), self.pixel_width)):
                yield px, py

    # Logical drawing -----------------------------------------------------

    def set(self, x, y, colour):
        """Replaces the logical pixel outright, without blending."""
        for px, py in self.pixels_covering(x, y, x + 1, y + 1):
            self.set_pixel(px, py, colour)

    def key(self, x, y):
        for px, py in self.pixels_covering(x, y, x + 1, y + 1):
            self.key_pixel(px, py)

    def blend(self, x, y, colour, alpha=1.0):
        """Paints colour over the logical pixel with the given opacity; clipped."""
        self.fill(x, y, x + 1, y + 1, colour, alpha)

    def fill(self, left, top, right, bottom, colour, alpha=1.0):
        """Fills [left, right) x [top, bottom); device pixels the area only
        partly covers (at fractional scales) get that share of the paint."""
        if alpha <= 0.0:
            return
        for py, share_y in self.device_span(top, bottom, self.pixel_height):
            for px, share_x in self.device_span(left, right, self.pixel_width):
                self.blend_pixel(px, py, colour, alpha * share_y * share_x)

    def vertical_gradient(self, left, top, right, bottom, top_colour, bottom_colour):
        """Fills [left, right) x [top, bottom) from top_colour at the centre of
        the first row to bottom_colour at the centre of the last."""
        span = max(bottom - top - 1, 1)
        for py, share_y in self.device_span(top, bottom, self.pixel_height):
            t = clamp01(((py + 0.5) / self.scale - 0.5 - top) / span)
            colour = mix(top_colour, bottom_colour, t)
            for px, share_x in self.device_span(left, right, self.pixel_width):
                self.blend_pixel(px, py, colour, share_y * share_x)

    def hline(self, x0, x1, y, colour, alpha=1.0):
        """One-pixel line over x0..x1 inclusive."""
        self.fill(x0, y, x1 + 1, y + 1, colour, alpha)

    def vline(self, x, y0, y1, colour, alpha=1.0):
        """One-pixel line over y0..y1 inclusive."""
        self.fill(x, y0, x + 1, y1 + 1, colour, alpha)

    def field(self, left, top, right, bottom, colour, alpha_at):
        """Paints colour over [left, right) x [top, bottom) with the opacity
        alpha_at(x, y) gives at each device pixel's logical centre: glows and
        other soft forms that must stay smooth at every scale."""
        for py, _ in self.device_span(top, bottom, self.pixel_height):
            for px, _ in self.device_span(left, right, self.pixel_width):
                self.blend_pixel(px, py, colour, alpha_at(*self.centre(px, py)))

    def crop(self, left, top, width, height):
        """The logical area as a picture of its own, at this scale; its edges
        must fall on device pixels."""
        part = Raster(width, height, scale=self.scale)
        x0, y0 = pixel_length(left, self.scale), pixel_length(top, self.scale)
        part.rows = [list(self.rows[y0 + y][x0:x0 + part.pixel_width])
                     for y in range(part.pixel_height)]
        part.keyed = [list(self.keyed[y0 + y][x0:x0 + part.pixel_width])
                      for y in range(part.pixel_height)]
        return part

    def paste(self, other, left, top):
        """Copies other in with its top left at the logical point, clipped at
        the bottom (where a fractional scale rounds the parts' edges)."""
        x0, y0 = pixel_length(left, self.scale), pixel_length(top, self.scale)
        for y in range(min(other.pixel_height, self.pixel_height - y0)):
            self.rows[y0 + y][x0:x0 + other.pixel_width] = list(other.rows[y])
            self.keyed[y0 + y][x0:x0 + other.pixel_width] = list(other.keyed[y])
