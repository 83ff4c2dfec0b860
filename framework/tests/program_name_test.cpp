// The program-name field: cut to its size, the "Init" default and its numbered display.
#include "program_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProgramName, StartsEmptyAndTakesTheDefaults) {
    ProgramName<programNameSize> name;
    EXPECT_STREQ(name.c_str(), "");
    name.setInit();
    EXPECT_TRUE(name.isInit());
    // The numbered default is stored as the text "Init 7", so it no longer counts as exactly
    // "Init".
    name.setNumberedInit(7);
    EXPECT_STREQ(name.c_str(), "Init 7");
    EXPECT_FALSE(name.isInit());
}

TEST(ProgramName, KeepsAtMostSizeMinusOneCharactersAndZeroesTheRest) {
    ProgramName<programNameSize> name;
    // 40 characters are cut to programNameSize - 1, leaving room for the terminator.
    name.set(std::string(40, 'x').c_str());
    EXPECT_EQ(std::string(name.c_str()), std::string(programNameSize - 1, 'x'));
    name.set("ab");
    const char* bytes = name.c_str();
    // A shorter name zeroes every byte after it, not only the byte after its last character.
    for (size_t i = 2; i < programNameSize; ++i) EXPECT_EQ(bytes[i], 0) << i;

    ProgramName<64> wide;
    wide.set(std::string(80, 'y').c_str());
    EXPECT_EQ(std::string(wide.c_str()).size(), 63u);
}

// writeNumbered appends the number only to exactly "Init". "Init ", "init" and the empty name are
// written as they stand.
TEST(ProgramName, OnlyExactlyInitIsShownNumbered) {
    ProgramName<programNameSize> name;
    char text[64];
    name.setInit();
    name.writeNumbered(4, text);
    EXPECT_STREQ(text, "Init 4");
    name.write(text);
    EXPECT_STREQ(text, "Init");
    for (const char* other : {"Init ", "init", "Hall", ""}) {
        name.set(other);
        name.writeNumbered(4, text);
        EXPECT_STREQ(text, other);
    }
}

}  // namespace
