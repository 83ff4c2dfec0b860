/*
 * A control that shows its value as text in a box. draw formats the value and hands the string to
 * drawWithText, which paints background, optional bevel and the text with an optional shadow.
 * Setters mark the display dirty only when the setting changes, so repainting waits for the next
 * update pass. styleNoDraw leaves it clean from construction and makes drawWithText paint nothing.
 */
#include <cstdio>

#include "bitmap.h"
#include "canvas.h"
#include "displays.h"

// No listener and tag 0.
ValueDisplay::ValueDisplay(const Rect& r, Bitmap* bitmap, int32_t bits)
    : Control(r, nullptr, 0, bitmap),
      simpleValueFormatter(nullptr),
      valueFormatter(nullptr),
      userData(nullptr),
      alignment(alignCentre),
      style(bits),
      fontId(fontPlain12),
      fontStyle(0),
      fontColour(colourWhite),
      backColour(colourBlack),
      frameColour(colourBlack),
      shadowColour(colourRed),
      transparentText(true) {
    if (style & styleNoDraw) markDirty(false);
}

// out must hold 256 bytes. valueFormatter wins over simpleValueFormatter; the default gives two
// decimals, 0.5 becomes "0.50".
void ValueDisplay::formatValue(char* out) {
    out[0] = 0;
    if (valueFormatter) {
        valueFormatter(value, out, userData);
    } else if (simpleValueFormatter) {
        simpleValueFormatter(value, out);
    } else {
        snprintf(out, 256, "%2.2f", static_cast<double>(value));
    }
}

// Without a canvas it only clears the dirty flag.
void ValueDisplay::draw(Canvas* canvas) {
    char buffer[256];
    formatValue(buffer);
    if (canvas) {
        drawWithText(*canvas, buffer);
    } else {
        markDirty(false);
    }
}

// Dirty is cleared before the styleNoDraw test, so a hidden display never stays dirty.
void ValueDisplay::drawWithText(Canvas& canvas, const char* shown) {
    markDirty(false);
    if (style & styleNoDraw) return;
    // A background bitmap wins over the fill. The fill gets a frame only without a bevel, which
    // draws its own edges.
    if (background) {
        drawBackground(canvas, size, backOffset);
    } else if (!transparent) {
        canvas.setFillColour(backColour);
        canvas.fillRect(size);
        if (!(style & (styleBevelIn | styleBevelOut))) {
            canvas.setFrameColour(frameColour);
            canvas.frameRect(size);
        }
    }
    // Bevel in draws top and left in backColour, bottom and right in frameColour; bevel out swaps
    // them.
    if (style & (styleBevelIn | styleBevelOut)) {
        bool in = (style & styleBevelIn) != 0;
        canvas.setFrameColour(in ? backColour : frameColour);
        canvas.moveTo(Point(size.left, size.bottom));
        canvas.lineTo(Point(size.left, size.top));
        canvas.lineTo(Point(size.right + 1, size.top));
        canvas.setFrameColour(in ? frameColour : backColour);
        canvas.moveTo(Point(size.right, size.top + 1));
        canvas.lineTo(Point(size.right, size.bottom));
        canvas.lineTo(Point(size.left, size.bottom));
    }
    // Empty text still gets background and bevel.
    if ((style & styleNoText) || !shown || !shown[0]) return;
    canvas.setFont(fontId, 0, fontStyle);
    // The shadow is drawn one pixel down and right before the main text, so the text covers it.
    if (style & styleShadowText) {
        Rect shadow = size;
        shadow.offset(1, 1);
        canvas.setFontColour(shadowColour);
        canvas.drawText(shown, shadow, !transparentText, alignment);
    }
    canvas.setFontColour(fontColour);
    canvas.drawText(shown, size, !transparentText, alignment);
}

// Only the RGB part counts as a change; any other part of c is stored without marking dirty.
void ValueDisplay::changeColour(Colour& field, Colour c) {
    bool changed = !field.sameRgb(c);
    field = c;
    if (changed) markDirty(true);
}

void ValueDisplay::setFont(int32_t id) {
    if (id != fontId) markDirty(true);
    fontId = id;
}
void ValueDisplay::setFontColour(Colour c) { changeColour(fontColour, c); }
void ValueDisplay::setBackColour(Colour c) { changeColour(backColour, c); }
void ValueDisplay::setFrameColour(Colour c) { changeColour(frameColour, c); }
void ValueDisplay::setShadowColour(Colour c) { changeColour(shadowColour, c); }
void ValueDisplay::setAlignment(int32_t a) {
    if (a != alignment) markDirty(true);
    alignment = a;
}
// userData is shared with the text formatter of a text field.
void ValueDisplay::setValueFormatter(ValueFormatter formatter, void* data) {
    valueFormatter = formatter;
    userData = data;
}
void ValueDisplay::setSimpleValueFormatter(SimpleValueFormatter formatter) {
    simpleValueFormatter = formatter;
}
void ValueDisplay::setStyle(int32_t bits) {
    if (bits != style) markDirty(true);
    style = bits;
}
void ValueDisplay::setFontStyle(int32_t bits) {
    if (bits != fontStyle) markDirty(true);
    fontStyle = bits;
}
// Does not mark dirty.
void ValueDisplay::setTransparentText(bool on) { transparentText = on; }
