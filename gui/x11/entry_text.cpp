/*
 * Keeps a single-line field's text with a caret and an anchor whose span is the selection. Every
 * edit first removes the selection. After construction, type is the only way characters enter, so
 * its one capacity check covers both typing and pasting.
 */
#include "entry_text.h"

namespace {
// Bytes from 0x80 up count as printable, since the text is Latin-1.
bool printable(char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; }
}  // namespace

EntryText::EntryText(const char* text) : caretAt(0), anchor(0) {
    for (const char* p = text; p && *p && value.size() < capacity; ++p)
        if (printable(*p)) value += *p;
    caretAt = value.size();
}

void EntryText::eraseSelection() {
    const size_t start = selectionStart();
    value.erase(start, selectionEnd() - start);
    caretAt = anchor = start;
}

void EntryText::type(char c) {
    if (!printable(c)) return;
    // Counts the length after the selection goes: with all 255 characters selected, 255 - 255 = 0,
    // so a key still replaces them.
    if (value.size() - (selectionEnd() - selectionStart()) >= capacity) return;
    eraseSelection();
    value.insert(caretAt, 1, c);
    caretAt = anchor = caretAt + 1;
}

void EntryText::paste(const std::string& text) {
    eraseSelection();
    for (const char c : text) {
        if (c == '\r' || c == '\n') break;
        type(c);
    }
}

void EntryText::eraseBackward() {
    if (!hasSelection() && caretAt > 0) anchor = caretAt - 1;
    eraseSelection();
}

void EntryText::eraseForward() {
    if (!hasSelection() && caretAt < value.size()) anchor = caretAt + 1;
    eraseSelection();
}

void EntryText::moveTo(size_t position, bool extend) {
    caretAt = position < value.size() ? position : value.size();
    if (!extend) anchor = caretAt;
}

// From the caret, as the Windows box moves: a selection collapses around the caret's
// new place, not to one of its ends.
void EntryText::moveBy(int direction, bool extend) {
    if (direction < 0) {
        moveTo(caretAt > 0 ? caretAt - 1 : 0, extend);
    } else {
        moveTo(caretAt + 1, extend);
    }
}

void EntryText::selectAll() {
    anchor = 0;
    caretAt = value.size();
}
