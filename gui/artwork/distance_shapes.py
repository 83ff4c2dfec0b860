"""Anti-aliasing by signed distance: a shape is a function giving the distance
from a pixel centre to its edge (negative inside), and a pixel's coverage falls
off linearly across the edge. Gives smooth round forms and soft glows (a wide
softness) at any size. Shapes are described in continuous logical coordinates,
so a circle centred on a rectangle uses the rectangle's exact middle, and the
same description renders at every display scale.
"""

import math

from .raster import clamp01


def device_softness(softness, scale):
    """Width in device pixels of the ramp across an edge. One pixel of it is
    anti-aliasing and stays one device pixel at every scale, so edges are as
    crisp at 2x as at 1x; the rest is a drawn blur (a glow, a shadow) and grows
    with the picture. At scale 1 this is softness itself, exactly."""
    if softness <= 1.0:
        return softness
    return 1.0 + (softness - 1.0) * scale


def shape(raster, bounds, distance, colour, alpha=1.0, softness=1.0):
    """Paints the area where distance(x, y) < 0 inside bounds (left, top,
    right, bottom), all logical; colour is a tuple or a function of (x, y)."""
    left, top, right, bottom = bounds
    s = raster.scale
    ramp = device_softness(softness, s)
    for py in range(max(int(math.floor(top * s)), 0),
                    min(int(math.ceil(bottom * s)) + 1, raster.pixel_height)):
        for px in range(max(int(math.floor(left * s)), 0),
                        min(int(math.ceil(right * s)) + 1, raster.pixel_width)):
            cx, cy = raster.centre(px, py)
            cover = clamp01(0.5 - distance(cx, cy) * s / ramp)
            if cover > 0.0:
                c = colour(cx, cy) if callable(colour) else colour
                raster.blend_pixel(px, py, c, cover * alpha)


def disc(raster, cx, cy, r, colour, alpha=1.0, softness=1.0):
    pad = r + softness + 1
    shape(raster, (cx - pad, cy - pad, cx + pad, cy + pad),
          lambda x, y: math.hypot(x - cx, y - cy) - r, colour, alpha, softness)


def ring(raster, cx, cy, r_in, r_out, colour, alpha=1.0):
    pad = r_out + 1

    def dist(x, y):
        d = math.hypot(x - cx, y - cy)
        return max(d - r_out, r_in - d)
    shape(raster, (cx - pad, cy - pad, cx + pad, cy + pad), dist, colour, alpha)


def round_rect(raster, left, top, right, bottom, radius, colour, alpha=1.0):
    """Rounded rectangle over the continuous area [left, right] x [top, bottom]."""
    hx, hy = (right - left) / 2.0, (bottom - top) / 2.0
    mx, my = left + hx, top + hy

    def dist(x, y):
        qx = abs(x - mx) - (hx - radius)
        qy = abs(y - my) - (hy - radius)
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    shape(raster, (left - 1, top - 1, right + 1, bottom + 1), dist, colour, alpha)


def strokes(raster, segments, width, colour, alpha=1.0):
    """Union of straight segments (x0, y0, x1, y1) of the given width."""
    xs = [p for s in segments for p in (s[0], s[2])]
    ys = [p for s in segments for p in (s[1], s[3])]
    pad = width + 1
    half = width / 2.0

    def dist(x, y):
        return min(segment_distance(x, y, s) for s in segments) - half
    shape(raster, (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad), dist, colour, alpha)


def segment_distance(px, py, seg):
    x0, y0, x1, y1 = seg
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else clamp01(((px - x0) * dx + (py - y0) * dy) / length2)
    return math.hypot(px - x0 - t * dx, py - y0 - t * dy)


def arc_segments(cx, cy, rx, ry, a0, a1, steps=24):
    """Segments along an ellipse arc for strokes; angles in degrees,
    counter-clockwise as seen on screen (y grows downwards)."""
    points = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        points.append((cx + rx * math.cos(a), cy - ry * math.sin(a)))
    return [(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1]) for i in range(steps)]
