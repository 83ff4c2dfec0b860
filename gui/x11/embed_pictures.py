#!/usr/bin/env python3
"""Writes the C++ table of a module's pictures from its resource scripts.

Usage: embed_pictures.py OUTPUT.cpp SCRIPT.rc...

Each line `ID BITMAP "file"` of a script names a picture, the file relative to the
script's folder; the Windows build links the same lines as resources, so both builds
load the same pictures by the same ids.
"""
import os
import re
import sys

LINE = re.compile(r'^\s*(\d+)\s+BITMAP\s+"([^"]+)"')


def pictures(script):
    folder = os.path.dirname(os.path.abspath(script))
    with open(script, encoding="utf-8") as f:
        for line in f:
            match = LINE.match(line)
            if match:
                yield int(match.group(1)), os.path.join(folder, match.group(2))


def main():
    output, scripts = sys.argv[1], sys.argv[2:]
    entries = sorted(entry for script in scripts for entry in pictures(script))
    ids = [number for number, _ in entries]
    if len(ids) != len(set(ids)):
        sys.exit("embed_pictures.py: a picture id is named twice")
    lines = ['#include "embedded_pictures.h"', "", "namespace {"]
    for number, path in entries:
        with open(path, "rb") as f:
            data = f.read()
        lines.append("const uint8_t picture%d[%d] = {" % (number, len(data)))
        for start in range(0, len(data), 24):
            lines.append("    " + ", ".join(str(b) for b in data[start:start + 24]) + ",")
        lines.append("};")
    lines.append("}  // namespace")
    lines.append("")
    table = ["    {%d, picture%d, sizeof picture%d}," % (n, n, n) for n, _ in entries]
    if not table:
        table = ["    {0, nullptr, 0},"]
    lines.append("const EmbeddedPicture embeddedPictures[] = {")
    lines.extend(table)
    lines.append("};")
    lines.append("const int32_t embeddedPictureCount = %d;" % len(entries))
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
