"""PNG files of RGB rows, for looking at the pictures on any machine."""

import struct
import zlib


def png_bytes(rows, scale=1):
    """rows: RGB tuples, top down; each pixel becomes scale x scale pixels."""
    h, w = len(rows) * scale, len(rows[0]) * scale
    raw = bytearray()
    for row in rows:
        line = bytearray(b'\0')  # filter type: none
        for px in row:
            line += bytes(px) * scale
        for _ in range(scale):
            raw += line

    def chunk(kind, body):
        c = kind + body
        return struct.pack('>I', len(body)) + c + struct.pack('>I', zlib.crc32(c) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))
