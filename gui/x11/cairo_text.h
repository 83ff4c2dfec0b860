// Text for the cairo surfaces and the typed-entry field: the toolkit's font ids as
// fontconfig faces, and the toolkit's 8-bit text as cairo's UTF-8.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The face that stands for Arial: Liberation Sans has Arial's metrics, so text fits the
// fields the editors were laid out for.
extern const char* const sansFace;

// Selects font id at pixelHeight pixels (the em height, as a negative GDI height asks)
// with the style bits of canvas.h; the bold id is bold whatever the style says.
void selectToolkitFont(cairo_t* cr, int32_t id, int32_t pixelHeight, int32_t style);
// A line of text as a GDI font measures it: the design's ascent and descent at the selected
// size, each rounded to the nearest pixel (hinted metrics round outward instead).
struct TextLine {
    int32_t ascent;
    int32_t descent;
};
TextLine textLine(cairo_t* cr);
// The toolkit's text is Latin-1; every byte is one character.
std::string utf8FromLatin1(const char* text, size_t length);
// The advance of the first length bytes of text in the selected font, in pixels.
double textAdvance(cairo_t* cr, const char* text, size_t length);
