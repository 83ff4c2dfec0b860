// The display-text formatters: exact texts in both fixed-text forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "test_effect.h"

namespace {

struct FloatCase {
    float value;
    const char* text;
};

// Converts the zeroed 32-byte buffer to a string, so every comparison covers the whole written
// text.
std::string floatText(Effect& e, float v) {
    char text[32] = {};
    e.floatToText(v, text);
    return text;
}

TEST(FloatToText, EightPlacesTruncatedInEveryForm) {
    // Each text is eight characters, and digits past that are cut, not rounded. For example, -1.5
    // keeps its sign and leaves room for five decimals ("-1.50000"), and 99.9f, held as
    // 99.9000015, shows as "99.90000".
    const FloatCase cases[] = {
        {0.0f, "0.000000"},     {0.5f, "0.500000"},       {1.5f, "1.500000"},
        {-1.5f, "-1.50000"},    {-0.25f, "-0.25000"},     {99.9f, "99.90000"},
        {123.456f, "123.4560"}, {1234567.0f, "1234567."}, {0.1f, "0.100000"},
        {12000.0f, "12000.00"},
    };
    for (const DeliverableForm* form : {&corvaleForm, &quillonForm, &classicForm}) {
        TestEffect e(*form, nullptr);
        for (const FloatCase& c : cases) {
            EXPECT_EQ(floatText(e, c.value), c.text) << form->name << " " << c.value;
        }
    }
}

TEST(FloatToText, OutOfRangeShowsTheFormsOverflowText) {
    TestEffect corvale(corvaleForm, nullptr), classic(classicForm, nullptr);
    // 1e8 needs nine digits and -1e7 needs a minus sign and eight digits, so neither fits in eight
    // characters. Infinity and NaN fall into the same case.
    for (float v : {1e8f, -1e7f, std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(floatText(corvale, v), "Huge!") << v;
        // The classic form pads the overflow text to eight characters, while the newest form
        // writes it bare.
        EXPECT_EQ(floatText(classic, v), " Huge!  ") << v;
    }
}

TEST(FloatToText, IntegerPartsThatFillAllPlacesAreShownWhole) {
    TestEffect e(corvaleForm, nullptr);
    // Eight integer digits fill every place, so no point is written. Seven digits leave room for a
    // trailing point.
    EXPECT_EQ(floatText(e, 12345678.0f), "12345678");
    EXPECT_EQ(floatText(e, -1234567.0f), "-1234567");
    EXPECT_EQ(floatText(e, 9999999.0f), "9999999.");
}

TEST(IntToText, RightAlignedSevenPlacesAndOverflow) {
    TestEffect corvale(corvaleForm, nullptr), classic(classicForm, nullptr);
    char text[32];
    corvale.intToText(42, text);
    // 42 is right-aligned in seven places. Eight-digit values still fit, but nine do not.
    EXPECT_STREQ(text, "     42");
    corvale.intToText(99999999, text);
    EXPECT_STREQ(text, "99999999");
    corvale.intToText(100000000, text);
    EXPECT_STREQ(text, "Huge!");
    classic.intToText(100000000, text);
    EXPECT_STREQ(text, " Huge!  ");
    corvale.intToText(-123456789, text);
    EXPECT_STREQ(text, "-1234567");  // cut after 8 characters
}

TEST(DbToText, NonPositiveFactorsAreMinusInfinity) {
    TestEffect corvale(corvaleForm, nullptr), quillon(quillonForm, nullptr);
    char text[32];
    corvale.dbToText(0.0f, text);
    EXPECT_STREQ(text, "-oo");
    quillon.dbToText(-1.0f, text);
    // The quillon form pads "-oo" to eight characters, as the classic form pads its overflow text.
    EXPECT_STREQ(text, "  -oo   ");
    corvale.dbToText(1.0f, text);
    EXPECT_STREQ(text, "0.000000");
    // A factor of 10 is 20 dB (20·log10 10), and a factor of 1 is 0 dB.
    corvale.dbToText(10.0f, text);
    EXPECT_STREQ(text, "20.00000");
}

TEST(SampleFormatters, UseTheCurrentSampleRate) {
    TestEffect e(classicForm, nullptr);
    char text[32];
    e.samplesToHzText(0.0f, text);
    // The classic form starts at 44100, so 100 samples is 44100/100 = 441 Hz, and 44100 samples is
    // 1000 ms.
    EXPECT_STREQ(text, "0.000000");
    e.samplesToHzText(100.0f, text);
    EXPECT_STREQ(text, "441.0000");
    e.samplesToMsText(44100.0f, text);
    EXPECT_STREQ(text, "1000.000");
    e.sampleRate = 0.0f;  // no guard against a zero rate, but no garbage either
    // At rate 0 the result goes out of range and shows the classic form's padded overflow text.
    e.samplesToMsText(10.0f, text);
    EXPECT_STREQ(text, " Huge!  ");
}

}  // namespace
