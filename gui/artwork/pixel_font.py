"""Crisp bitmap text for small labels, where anti-aliased letters would blur."""


class PixelFont:
    """Glyphs map a character to its rows, top to bottom, where '#' is ink.
    A glyph is as wide as its rows; glyphs of one font share a top row, so
    taller ones (descenders) simply have more rows."""

    def __init__(self, glyphs):
        self.glyphs = glyphs

    def width(self, text, spacing=1):
        return sum(len(self.glyphs[c][0]) for c in text) + spacing * (len(text) - 1)

    def draw(self, raster, text, x, top, colour, alpha=1.0, spacing=1):
        """Draws text with its top glyph row at top, starting at column x.
        Returns the x after the text."""
        for c in text:
            rows = self.glyphs[c]
            for dy, row in enumerate(rows):
                for dx, cell in enumerate(row):
                    if cell == '#':
                        raster.blend(x + dx, top + dy, colour, alpha)
            x += len(rows[0]) + spacing
        return x

    def draw_centred(self, raster, text, cx, top, colour, alpha=1.0, spacing=1):
        """Centred on column cx: odd widths exactly, even widths one right."""
        left = cx - self.width(text, spacing) // 2
        return self.draw(raster, text, left, top, colour, alpha, spacing)


def rows_from_bars(table):
    """Glyphs written compactly as 'row|row|row' strings, split into rows."""
    return {c: glyph.split('|') for c, glyph in table.items()}
