/*
 * A value display whose text the user edits in a native text-entry box. A left click (a double
 * click with styleEditOnDoubleClick) takes the frame's focus and asks the platform window for a
 * box over the field; while the box exists draw paints nothing. When editing ends, through
 * textEntryDone or a focus change, loseFocus reads the text back, frees the box, notifies the
 * listener only if the text changed, and sends "LooseFocus" to the parent or the frame. Text lives
 * in a 256-byte buffer, cut to 255 characters.
 */
#include <cmath>
#include <cstring>
#include <memory>

#include "canvas.h"
#include "display_scale.h"
#include "displays.h"
#include "editor.h"
#include "frame.h"

// ValueDisplay passes no listener and tag 0 to Control, so both are set here.
TextField::TextField(const Rect& r, ControlListener* owner, int32_t t, Bitmap* bitmap, int32_t bits)
    : ValueDisplay(r, bitmap, bits),
      entry(nullptr),
      simpleTextFormatter(nullptr),
      textFormatter(nullptr) {
    listener = owner;
    tag = t;
    text[0] = 0;
}

TextField::~TextField() {
    // A field freed while editing must not leave its box behind.
    delete entry;
    entry = nullptr;
}

// Order of preference: textFormatter with userData, simpleTextFormatter, the value formatters,
// then the raw text. userData is shared with the value formatter.
void TextField::draw(Canvas* canvas) {
    if (entry || !canvas) {
        markDirty(false);
        return;
    }
    char shown[256];
    shown[0] = 0;
    if (textFormatter) {
        textFormatter(text, shown, userData);
    } else if (simpleTextFormatter) {
        simpleTextFormatter(text, shown);
    } else if (valueFormatter || simpleValueFormatter) {
        formatValue(shown);
    } else {
        strcpy(shown, text);
    }
    drawWithText(*canvas, shown);
}

// Ignored while this field already has focus, so a second click does not open another box.
void TextField::onMouseDown(Canvas* canvas, Point) {
    if (!canvas || !frame || !mouseEnabled || frame->focusView == this) return;
    if (!(canvas->readMouseButtons() & buttonLeft)) return;
    if ((style & styleEditOnDoubleClick) && !detectDoubleClick()) return;
    frame->takeFocus(this);
    gainFocus(canvas);
}

// A 30-pixel-tall field asks for 28, lowered to the font's default height when that is smaller. If
// the platform gives no box, focusView is cleared so the frame does not hold focus on a field that
// is not editing.
void TextField::gainFocus(Canvas* canvas) {
    if (!frame || !frame->nativeWindow() || entry) return;
    Rect r = size;
    if (canvas) r.offset(canvas->offset.x, canvas->offset.y);
    // The box covers the field's outline, right and bottom edges included.
    const double scale = frame->scale;
    auto physical = [scale](int32_t v) { return physicalLength(v, scale); };
    const Rect box(physical(r.left), physical(r.top), physical(r.right + 1),
                   physical(r.bottom + 1));
    int32_t height = r.height() - 2;
    if (height > fontDefaultHeight(fontId)) height = fontDefaultHeight(fontId);
    const TextEntryLook look = {alignment, fontId, physical(height), fontColour, backColour};
    entry = frame->platformWindow->beginTextEntry(box, text, look, this);
    if (!entry) frame->focusView = nullptr;
}

void TextField::textEntryDone() { loseFocus(nullptr); }

// Without a box, or when another view has focus, nothing happens. focusView is cleared first.
void TextField::loseFocus(Canvas* canvas) {
    if (!entry || !frame || frame->focusView != this) return;
    frame->focusView = nullptr;
    char oldText[256];
    memcpy(oldText, text, sizeof text);
    // readText takes at most 255 characters; text[255] = 0 keeps the buffer terminated.
    entry->readText(text, 255);
    text[255] = 0;
    delete entry;
    entry = nullptr;
    markDirty(true);

    std::unique_ptr<PlatformSurface> surface;
    std::unique_ptr<Canvas> temporary;
    // Without a canvas, a temporary one over a fresh surface, offset to the parent's top-left,
    // serves the listener; the canvas is freed before its surface. With no native window the
    // listener gets null.
    if (!canvas && frame->nativeWindow()) {
        surface.reset(frame->platformWindow->openSurface());
        temporary.reset(new Canvas(frame, surface.get()));
        if (parentView) temporary->offset = Point(parentView->size.left, parentView->size.top);
        canvas = temporary.get();
    }
    if (strcmp(oldText, text) != 0) notifyListener(canvas);
    temporary.reset();
    surface.reset();

    View* told = parentView ? parentView : static_cast<View*>(frame);
    told->notify(this, "LooseFocus");
}

// Null is ignored, longer text is cut to 255 characters, and unchanged text leaves the field
// clean.
void TextField::setText(const char* newText) {
    if (!newText) return;
    char copy[256];
    strncpy(copy, newText, 255);
    copy[255] = 0;
    if (strcmp(copy, text) == 0) return;
    memcpy(text, copy, sizeof text);
    markDirty(true);
}

// out must hold 256 bytes.
void TextField::getText(char* out) {
    if (out) strcpy(out, text);
}

void TextField::setTextFormatter(TextFormatter formatter, void* data) {
    textFormatter = formatter;
    userData = data;
}

void TextField::setSimpleTextFormatter(SimpleTextFormatter formatter) {
    simpleTextFormatter = formatter;
}
