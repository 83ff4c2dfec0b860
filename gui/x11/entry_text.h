// The text, caret and selection of a single-line typed-entry field, as the Windows edit
// box keeps them: it opens with all the text selected and the caret at the end, typing
// replaces the selection, and it holds at most 255 characters.
#pragma once

#include <cstddef>
#include <string>

class EntryText {
   public:
    static constexpr size_t capacity = 255;

    // Printable bytes of text, at most capacity of them.
    explicit EntryText(const char* text);

    const std::string& text() const { return value; }
    size_t caret() const { return caretAt; }
    size_t selectionStart() const { return caretAt < anchor ? caretAt : anchor; }
    size_t selectionEnd() const { return caretAt < anchor ? anchor : caretAt; }
    bool hasSelection() const { return caretAt != anchor; }

    // A typed character replaces the selection; one that does not fit is dropped.
    void type(char c);
    // Pasted text replaces the selection as typing does, up to the first line end (the
    // box holds one line) and as much as fits.
    void paste(const std::string& text);
    // The selected text.
    std::string selected() const {
        return value.substr(selectionStart(), selectionEnd() - selectionStart());
    }
    // Cut: the selection goes.
    void eraseSelected() { eraseSelection(); }
    // Backspace and Delete: the selection, else the character before or after the caret.
    void eraseBackward();
    void eraseForward();
    // The caret to position (limited to the text); extend keeps the selection's other end.
    void moveTo(size_t position, bool extend);
    // One character left (-1) or right (+1) of the caret.
    void moveBy(int direction, bool extend);
    void selectAll();

   private:
    void eraseSelection();

    std::string value;
    size_t caretAt;
    size_t anchor;
};
