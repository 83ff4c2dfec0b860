"""Anti-aliasing by supersampling: a shape is the set of hit subsamples on a
grid SUBSAMPLES times finer than the device pixels, and a pixel's coverage is
the share of its subsamples hit. Sets make unions (|), intersections (&) and
cut-outs (-) trivial, which suits rings, cut letters and clipped highlights.

Shapes are described in logical coordinates; Grid(scale) lays them on the
subsample grid of a picture rendered at that display scale, so the same
description makes every scale's picture. Combine only shapes of one grid.
"""

import math

from .raster import mix

SUBSAMPLES = 4


class Grid:
    """The subsample grid of a picture at a display scale."""

    def __init__(self, scale=1):
        self.per_unit = SUBSAMPLES * scale  # subsamples per logical pixel

    def _samples(self, x0, y0, x1, y1):
        """Subsample indexes whose centres may lie in the box (logical units),
        each with its centre."""
        n = self.per_unit
        sx0, sy0 = int(math.floor(x0 * n)), int(math.floor(y0 * n))
        sx1, sy1 = int(math.ceil(x1 * n)), int(math.ceil(y1 * n))
        for sy in range(sy0, sy1 + 1):
            py = (sy + 0.5) / n
            for sx in range(sx0, sx1 + 1):
                yield sx, sy, (sx + 0.5) / n, py

    def shape_where(self, box, inside):
        """The subsamples in box (x0, y0, x1, y1) whose centres satisfy inside(x, y)."""
        return {(sx, sy) for sx, sy, px, py in self._samples(*box) if inside(px, py)}

    def capsule(self, ax, ay, bx, by, hw):
        """A stroke of half width hw from a to b with round ends."""
        dx, dy = bx - ax, by - ay
        ll = dx * dx + dy * dy
        hits = set()
        for sx, sy, px, py in self._samples(min(ax, bx) - hw, min(ay, by) - hw,
                                            max(ax, bx) + hw, max(ay, by) + hw):
            t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / ll))
            qx, qy = ax + dx * t - px, ay + dy * t - py
            if qx * qx + qy * qy <= hw * hw:
                hits.add((sx, sy))
        return hits

    def polyline(self, points, hw):
        hits = set()
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            hits |= self.capsule(ax, ay, bx, by, hw)
        return hits

    def rounded_rect(self, x0, y0, x1, y1, r):
        def inside(px, py):
            if not (x0 <= px <= x1 and y0 <= py <= y1):
                return False
            dx = max(x0 + r - px, 0.0, px - (x1 - r))
            dy = max(y0 + r - py, 0.0, py - (y1 - r))
            return dx * dx + dy * dy <= r * r
        return self.shape_where((x0, y0, x1, y1), inside)

    def ellipse(self, cx, cy, rx, ry):
        def inside(px, py):
            return ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1.0
        return self.shape_where((cx - rx, cy - ry, cx + rx, cy + ry), inside)

    def polygon(self, points):
        """Even-odd filled polygon."""
        xs, ys = [p[0] for p in points], [p[1] for p in points]

        def inside(px, py):
            odd = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    odd = not odd
                j = i
            return odd
        return self.shape_where((min(xs), min(ys), max(xs), max(ys)), inside)


def arc_points(cx, cy, rx, ry, a0, a1, steps=None):
    """Points along an elliptic arc for polylines; angles in degrees,
    counter-clockwise as seen on screen (y grows downwards)."""
    if steps is None:
        steps = max(4, int(abs(a1 - a0) / 10))
    pts = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        pts.append((cx + rx * math.cos(a), cy - ry * math.sin(a)))
    return pts


def coverage(hits):
    """{(px, py): share of the device pixel covered} for a set of subsamples."""
    cov = {}
    unit = 1.0 / (SUBSAMPLES * SUBSAMPLES)
    for sx, sy in hits:
        k = (sx // SUBSAMPLES, sy // SUBSAMPLES)
        cov[k] = cov.get(k, 0.0) + unit
    return cov


def paint(raster, hits, colour, alpha=1.0):
    for (x, y), c in sorted(coverage(hits).items()):
        raster.blend_pixel(x, y, colour, c * alpha)


def paint_vertical_gradient(raster, hits, top, bottom, y0, y1, alpha=1.0):
    """Paints the shape in a gradient running from top at logical y0 to bottom
    at logical y1."""
    for (x, y), c in sorted(coverage(hits).items()):
        t = max(0.0, min(1.0, ((y + 0.5) / raster.scale - y0) / max(1e-6, y1 - y0)))
        raster.blend_pixel(x, y, mix(top, bottom, t), c * alpha)
