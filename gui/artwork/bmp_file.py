"""Uncompressed Windows BMP files, as the editors load them from resources:
bottom-up rows padded to four bytes, 24-bit colour or 8-bit with a palette.
"""

import struct

from .palette import round_colour

# How an 8-bit file writes its colour table. Windows reads both the same; they
# differ in bytes only, and each product's committed pictures use one.
# Only the colours used, with biClrUsed and biClrImportant giving their count:
TABLE_OF_USED_COLOURS = "used colours"
# Always 256 entries, the unused ones black; biClrUsed 256, biClrImportant 0
# (which means all):
TABLE_OF_256 = "256 entries"

PIXELS_PER_METRE = 2835  # 72 dots per inch


def bmp_24(raster):
    stride = (raster.pixel_width * 3 + 3) & ~3
    image = bytearray()
    for row in reversed(raster.rows):
        line = bytearray()
        for c in row:
            r, g, b = round_colour(c)
            line += bytes((b, g, r))
        image += line + bytes(stride - len(line))
    return _bmp_file(raster.pixel_width, raster.pixel_height, 24, b"", 0, 0, bytes(image))


def bmp_8(width, height, palette, indexes, table=TABLE_OF_USED_COLOURS):
    """palette: up to 256 RGB colours; indexes: one per stored pixel, rows top
    down; width and height count stored pixels."""
    if len(palette) > 256:
        raise ValueError("too many colours for an 8-bit picture")
    entries = list(palette)
    if table == TABLE_OF_256:
        entries += [(0, 0, 0)] * (256 - len(palette))
        used, important = 256, 0
    elif table == TABLE_OF_USED_COLOURS:
        used = important = len(palette)
    else:
        raise ValueError("unknown colour table layout %r" % (table,))
    colour_table = b"".join(bytes((b, g, r, 0)) for r, g, b in entries)
    stride = (width + 3) & ~3
    image = bytearray()
    for y in range(height - 1, -1, -1):
        image += bytes(indexes[y * width:(y + 1) * width]) + bytes(stride - width)
    return _bmp_file(width, height, 8, colour_table, used, important, bytes(image))


def _bmp_file(width, height, bits, colour_table, used, important, image):
    offset = 14 + 40 + len(colour_table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(image),
                       PIXELS_PER_METRE, PIXELS_PER_METRE, used, important)
    return header + info + colour_table + image


def read_bmp_8(data):
    """RGB rows, top down, of an 8-bit file as written here."""
    offset = struct.unpack_from("<I", data, 10)[0]
    info_size, width, height = struct.unpack_from("<Iii", data, 14)
    used = struct.unpack_from("<I", data, 46)[0] or 256
    at = 14 + info_size
    palette = [(data[at + 4 * i + 2], data[at + 4 * i + 1], data[at + 4 * i]) for i in range(used)]
    stride = (width + 3) & ~3
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * stride
        rows.append([palette[data[start + x]] for x in range(width)])
    return rows


def read_bmp(data):
    """(width, height, bits per pixel, RGB rows top down) of a file as
    written here, 8- or 24-bit."""
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits == 8:
        return width, height, bits, read_bmp_8(data)
    offset = struct.unpack_from("<I", data, 10)[0]
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * stride
        rows.append([(data[start + 3 * x + 2], data[start + 3 * x + 1], data[start + 3 * x])
                     for x in range(width)])
    return width, height, bits, rows
