/*
 * Maps the toolkit's font ids and style bits to a cairo font selection, measures a line's ascent
 * and descent from the font's unhinted design, and turns 8-bit Latin-1 text into UTF-8 for cairo.
 * selectToolkitFont has to run on a context before textLine or textAdvance, since both read
 * whatever font is selected there.
 */
#include "cairo_text.h"

#include <cmath>

#include "canvas.h"

const char* const sansFace = "Liberation Sans";

void selectToolkitFont(cairo_t* cr, int32_t id, int32_t pixelHeight, int32_t style) {
    // An id outside the table falls back to id 0 rather than indexing past it.
    if (id < 0 || id >= fontCount) id = 0;
    // The symbol id keeps its own face name: fontconfig gives the nearest it has.
    const char* face = id == fontSymbol13 ? fontFace(id) : sansFace;
    const bool bold = (style & styleBold) || id == fontBold12;
    cairo_select_font_face(
        cr, face, (style & styleItalic) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
        bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // A zero or negative height is raised to one pixel, so cairo always gets a positive size.
    cairo_set_font_size(cr, pixelHeight > 0 ? pixelHeight : 1);
    // Outlines and advances hinted to whole pixels, as GDI draws TrueType text.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

TextLine textLine(cairo_t* cr) {
    cairo_font_options_t* selected = cairo_font_options_create();
    cairo_get_font_options(cr, selected);
    // Metric hinting is turned off on a copy only for this query, and the caller's options are put
    // back afterwards, so later text still draws with hinted advances.
    cairo_font_options_t* design = cairo_font_options_copy(selected);
    cairo_font_options_set_hint_metrics(design, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, design);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    cairo_set_font_options(cr, selected);
    cairo_font_options_destroy(design);
    cairo_font_options_destroy(selected);
    return {static_cast<int32_t>(std::lround(font.ascent)),
            static_cast<int32_t>(std::lround(font.descent))};
}

std::string utf8FromLatin1(const char* text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Bytes 0x80 to 0xFF take two UTF-8 bytes: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 =
            // 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

double textAdvance(cairo_t* cr, const char* text, size_t length) {
    if (length == 0) return 0.0;
    const std::string utf8 = utf8FromLatin1(text, length);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    return extents.x_advance;
}
