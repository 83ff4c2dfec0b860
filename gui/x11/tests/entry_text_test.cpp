// The typed-entry field's editing, step by step, as the Windows edit box edits.
#include "entry_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct EditCase {
    const char* start;
    const char* keys;  // letters typed; < left, > right, { shift+left, } shift+right,
                       // b backspace, d delete, h home, e end
    const char* result;
};

void press(EntryText& text, char key) {
    switch (key) {
        case '<': text.moveBy(-1, false); break;
        case '>': text.moveBy(1, false); break;
        case '{': text.moveBy(-1, true); break;
        case '}': text.moveBy(1, true); break;
        case 'b': text.eraseBackward(); break;
        case 'd': text.eraseForward(); break;
        case 'h': text.moveTo(0, false); break;
        case 'e': text.moveTo(1000, false); break;
        default: text.type(key); break;
    }
}

class EntryEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(EntryEditing, KeysGiveTheText) {
    EntryText text(GetParam().start);
    for (const char* k = GetParam().keys; *k; ++k) press(text, *k);
    EXPECT_EQ(text.text(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryEditing,
    ::testing::Values(EditCase{"12", "7", "7"},          // all selected at the start
                      EditCase{"12", "<7", "172"},       // left from the caret, not the start
                      EditCase{"12", "hb", "12"},        // nothing before the start
                      EditCase{"123", "hdd", "3"},       // delete at the caret
                      EditCase{"123", "e{{b", "1"},      // a selection goes whole
                      EditCase{"123", "h}}x", "x3"},     // typing replaces the selection
                      EditCase{"abc", "e<<bb", "bc"},    // backspace stops at the start
                      EditCase{"", "\x01\x1B\t", ""}));  // control characters are not text

TEST(EntryText, PasteReplacesTheSelectionWithItsFirstLine) {
    EntryText text("abc");
    text.moveTo(3, false);
    text.moveTo(1, true);  // "bc" selected, the caret at 1
    text.paste("xy\r\nz");
    EXPECT_EQ(text.text(), "axy");
    text.paste(std::string(300, 'q'));
    EXPECT_EQ(text.text().size(), EntryText::capacity);
}

TEST(EntryText, HoldsAtMost255Characters) {
    EntryText text(std::string(300, 'x').c_str());
    EXPECT_EQ(text.text().size(), EntryText::capacity);
    text.moveTo(0, false);
    text.type('y');
    EXPECT_EQ(text.text(), std::string(255, 'x'));
    text.eraseBackward();
    text.moveTo(1000, false);
    text.eraseBackward();
    text.type('y');
    EXPECT_EQ(text.text().back(), 'y');
}
}  // namespace
