// Channel layouts of the newest form.
#include <gtest/gtest.h>

#include <cstring>

#include "test_effect.h"

namespace {

// Takes a layout through its whole life in the newest form. The writes to values[3] and
// further[27] mean a copy that skipped an entry's trailing arrays would fail.
TEST(ChannelLayout, AllocateCopyAndFree) {
    TestEffect e(corvaleForm, nullptr);
    ChannelLayout* source = nullptr;
    ASSERT_TRUE(e.allocLayout(&source, 2));
    EXPECT_EQ(source->count, 2);
    // A fresh layout starts with kind 0 and takes the count it was given.
    EXPECT_EQ(source->kind, 0);
    source->kind = 9;
    std::strcpy(source->entries[1].name, "right");
    source->entries[1].kind = 4;
    source->entries[1].values[3] = 77;
    source->entries[1].further[27] = 0xAB;

    ChannelLayout* copy = nullptr;
    // copyLayout fills a null target pointer with a new block of the source's size.
    ASSERT_TRUE(e.copyLayout(&copy, source));
    EXPECT_EQ(copy->kind, 9);
    EXPECT_EQ(copy->count, 2);
    EXPECT_STREQ(copy->entries[1].name, "right");
    EXPECT_EQ(copy->entries[1].kind, 4);
    EXPECT_EQ(copy->entries[1].values[3], 77);
    EXPECT_EQ(copy->entries[1].further[27], 0xAB);

    ASSERT_TRUE(e.allocLayout(&source, 0));  // frees the old block first
    source->kind = 3;
    // The target already holds a two-entry copy, yet it must come out with count 0 and the new
    // kind.
    ASSERT_TRUE(e.copyLayout(&copy, source));
    EXPECT_EQ(copy->count, 0);
    EXPECT_EQ(copy->kind, 3);

    EXPECT_TRUE(e.freeLayout(&source));
    EXPECT_EQ(source, nullptr);
    EXPECT_TRUE(e.freeLayout(&copy));
    EXPECT_TRUE(e.freeLayout(&copy));  // already empty
    // By this point copy has been freed, so the null check after the negative count shows that a
    // refused allocation leaves the pointer empty.
    EXPECT_FALSE(e.copyLayout(&copy, nullptr));
    EXPECT_FALSE(e.copyChannelEntry(nullptr, nullptr));
    EXPECT_FALSE(e.allocLayout(&copy, -1));
    EXPECT_EQ(copy, nullptr);
}

// Only the newest form has layouts. The older ones refuse to allocate and leave the pointer null.
TEST(ChannelLayout, OlderFormsHaveNone) {
    for (const DeliverableForm* form : {&quillonForm, &classicForm}) {
        TestEffect e(*form, nullptr);
        ChannelLayout* layout = nullptr;
        EXPECT_FALSE(e.allocLayout(&layout, 1));
        EXPECT_EQ(layout, nullptr);
    }
}

}  // namespace
