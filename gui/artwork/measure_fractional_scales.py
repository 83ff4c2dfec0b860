#!/usr/bin/env python3
"""Measures the two ways of getting a picture at a display scale between the
stored 1x, 2x and 3x renderings, to choose between them:

- render it exactly at that scale with the drawing kit (which would have to be
  stored in the module, one more set of pictures per scale), or
- shrink the next larger stored rendering at run time with a filter: area
  averaging (box) or Lanczos-3.

For each picture and scale it prints the mean absolute difference per channel
and the PSNR of each filter against the exact rendering, and what storing the
exact renderings would cost.

Run:  python3 gui/artwork/measure_fractional_scales.py
Takes minutes: everything is pure Python.

What it found: area averaging comes closer to the exact rendering than
Lanczos-3 for every picture at every scale (Corvale's face 0.7 to 2.1 levels
mean difference against 1.2 to 2.3; Lumbrel's face 1.8 to 1.9 against 2.1 to
2.5), and around pixel text and key edges it does not ring. Storing the exact
renderings instead would add about 3 MB to Corvale (9 MB if its face and about
picture stayed 24-bit) and 1.2 MB to Lumbrel. So the toolkit shrinks the next
larger stored picture by area averaging at run time.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))

from artwork.bmp_file import read_bmp  # noqa: E402

FRACTIONAL_SCALES = (1.25, 1.5, 1.75, 2.25, 2.5)


def product(name):
    folder = os.path.join(ROOT, "plugins", name, "artwork")
    sys.path.insert(0, folder)
    try:
        sys.modules.pop("generate_artwork", None)
        import generate_artwork
    finally:
        sys.path.remove(folder)
    return generate_artwork


def area_weights(source_size, size):
    """For each output pixel, [(source index, weight)] of the source pixels
    its area covers, the weights summing to 1."""
    ratio = source_size / size
    table = []
    for i in range(size):
        a, b = i * ratio, (i + 1) * ratio
        taps = []
        for j in range(int(math.floor(a)), min(int(math.ceil(b)), source_size)):
            share = min(j + 1, b) - max(j, a)
            if share > 0:
                taps.append((j, share / ratio))
        table.append(taps)
    return table


def lanczos_weights(source_size, size, lobes=3):
    """Lanczos-3 widened by the shrink ratio, normalised, edges clamped."""
    ratio = source_size / size
    support = lobes * max(ratio, 1.0)

    def kernel(x):
        x /= max(ratio, 1.0)
        if x == 0:
            return 1.0
        if abs(x) >= lobes:
            return 0.0
        px = math.pi * x
        return lobes * math.sin(px) * math.sin(px / lobes) / (px * px)
    table = []
    for i in range(size):
        centre = (i + 0.5) * ratio
        taps = []
        for j in range(int(math.floor(centre - support)), int(math.ceil(centre + support)) + 1):
            w = kernel(j + 0.5 - centre)
            if w != 0.0:
                taps.append((min(max(j, 0), source_size - 1), w))
        total = sum(w for _, w in taps)
        table.append([(j, w / total) for j, w in taps])
    return table


def resample(rows, width, height, weights):
    across = weights(len(rows[0]), width)
    down = weights(len(rows), height)
    wide = [[tuple(sum(row[j][c] * w for j, w in taps) for c in range(3)) for taps in across]
            for row in rows]
    out = []
    for taps in down:
        out.append([tuple(min(255.0, max(0.0, sum(wide[j][x][c] * w for j, w in taps)))
                          for c in range(3)) for x in range(width)])
    return out


def difference(a, b):
    """(mean absolute difference per channel, PSNR in dB), b rounded as stored."""
    total, squares, n = 0.0, 0.0, 0
    for ra, rb in zip(a, b):
        for pa, pb in zip(ra, rb):
            for u, v in zip(pa, pb):
                d = u - math.floor(v + 0.5)
                total += abs(d)
                squares += d * d
                n += 1
    mse = squares / n
    return total / n, (99.0 if mse == 0 else 10 * math.log10(255.0 ** 2 / mse))


def stored_rendering(name, rid, scale):
    """The committed file of a picture at an integer scale: the drawing at that scale."""
    path = os.path.join(ROOT, "plugins", name, "artwork", "bitmaps",
                        "%d.bmp" % (rid + (scale - 1) * 1000))
    with open(path, "rb") as f:
        return read_bmp(f.read())[3]


def exact_renderings(scale):
    """{(product, 1x id): file bytes} of the measured pictures drawn at the scale, and
    {product: bytes that all of that product's pictures at the scale would add}."""
    eq, spread = product("eq"), product("spread")
    eq_files = eq.render_at(scale)
    spread_files = spread.render_at(scale)
    files = {("eq", rid): eq_files[rid] for rid in (1001, 1006)}
    files.update({("spread", rid): spread_files[rid] for rid in (1001, 1007)})
    sizes = {"eq": sum(len(d) - 14 for d in eq_files.values()),
             "spread": sum(len(d) - 14 for d in spread_files.values())}
    return files, sizes


def main():
    pictures = [("eq", 1001, "Corvale face"), ("eq", 1006, "Corvale about"),
                ("spread", 1001, "Lumbrel face"), ("spread", 1007, "Lumbrel L icon")]
    extra_bytes = {"eq": 0, "spread": 0}
    print("%-16s %5s  %22s  %22s" % ("picture", "scale", "box: mean / PSNR", "Lanczos-3: mean / PSNR"))
    for scale in FRACTIONAL_SCALES:
        larger = int(math.ceil(scale))
        files, sizes = exact_renderings(scale)
        for name, size in sizes.items():
            extra_bytes[name] += size
        for name, rid, label in pictures:
            exact = read_bmp(files[name, rid])[3]
            width, height = len(exact[0]), len(exact)
            source = stored_rendering(name, rid, larger)
            box = difference(exact, resample(source, width, height, area_weights))
            lanczos = difference(exact, resample(source, width, height, lanczos_weights))
            print("%-16s %5.2f  %10.2f / %5.1f dB  %10.2f / %5.1f dB"
                  % (label, scale, box[0], box[1], lanczos[0], lanczos[1]))
            sys.stdout.flush()
    for name, size in extra_bytes.items():
        print("exact renderings at %s would add %.2f MB of pictures to the %s module"
              % (", ".join(str(s) for s in FRACTIONAL_SCALES), size / 1e6, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
