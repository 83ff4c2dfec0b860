// The editor's portable arithmetic: the number fields' texts and readers, the response
// graph's scale and its quality-drag rule, without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "eq_field_text.h"
#include "quality_drag.h"
#include "response_curve.h"

namespace {

std::string text(void (*rule)(float, char*), float v) {
    char out[64];
    rule(v, out);
    return out;
}

TEST(EqFieldText, ValuesBecomeTheFieldsTexts) {
    EXPECT_EQ(text(gainFieldText, 0.5f), "0.0");
    EXPECT_EQ(text(gainFieldText, 0.505f), "0.0");  // inside the snap
    EXPECT_EQ(text(gainFieldText, 0.75f), "12.0");
    EXPECT_EQ(text(frequencyFieldText, 0.125f), "2518 Hz");
    EXPECT_EQ(text(frequencyFieldText, 0.004004003f), "100 Hz");
    EXPECT_EQ(text(frequencyFieldText, 1.0f), "20000 Hz");
    struct Q {
        int band;
        float v;
        const char* shown;
    } cases[] = {{0, 0.0f, "Low S."},   {0, 1.0f, "High P."}, {0, 0.5f, "6.0"},
                 {3, 0.0f, "High S."},  {3, 1.0f, "Low P."},  {1, 0.0f, "0.1"},
                 {1, 0.015873f, "0.2"}, {2, 1.0f, "12.0"}};
    for (const Q& q : cases) {
        char out[64];
        qualityFieldText(q.band, q.v, out);
        EXPECT_STREQ(out, q.shown) << q.band << " " << q.v;
    }
}

TEST(EqFieldText, TypedTextsAreReadLimitedAndUnreadableCountsAsZero) {
    EXPECT_FLOAT_EQ(readGainText("6"), 0.625f);
    EXPECT_FLOAT_EQ(readGainText("-99"), 0.0f);
    EXPECT_FLOAT_EQ(readGainText("abc"), 0.5f);
    EXPECT_FLOAT_EQ(readFrequencyText("1000"), (1000.0f - 20.0f) / 19980.0f);
    EXPECT_FLOAT_EQ(readFrequencyText("30000"), 1.0f);
    EXPECT_FLOAT_EQ(readFrequencyText("nan"), 0.0f);
    EXPECT_FLOAT_EQ(readQualityText("Low P."), 1.0f);
    EXPECT_FLOAT_EQ(readQualityText("High S."), 0.0f);
    EXPECT_FLOAT_EQ(readQualityText("4"), 12.0f / 36.0f);
    EXPECT_FLOAT_EQ(readQualityText("-3"), 0.0f);
    EXPECT_FLOAT_EQ(readQualityText("11.95"), 1.0f);  // past 35.67: a pass filter
    char out[64];
    formatFrequencyField("1000", out);
    EXPECT_STREQ(out, "1000 Hz");
    formatGainField("-30", out);
    EXPECT_STREQ(out, "-24.0");
    formatLowQualityField("Low P.", out);
    EXPECT_STREQ(out, "High P.");
    formatMiddleQualityField("0", out);
    EXPECT_STREQ(out, "0.1");
}

TEST(EqResponseScale, ColumnsRowsAndTheirInverses) {
    struct C {
        double hz;
        int32_t column;
    } columns[] = {{20, 21}, {100, 68}, {1000, 135}, {10000, 202}, {20000, 222}};
    for (const C& c : columns) EXPECT_EQ(frequencyColumn(c.hz), c.column) << c.hz;
    struct R {
        float db;
        int32_t row;
    } rows[] = {{24, 8}, {6, 23}, {0, 38}, {-6, 53}, {-24, 68}, {12, 16}};
    for (const R& r : rows) EXPECT_EQ(gainRow((r.db + 24.0f) / 48.0f), r.row) << r.db;
    // A handle dropped on any pixel stays on it.
    for (int32_t y = plotTop; y <= plotTop + plotHeight; ++y) EXPECT_EQ(gainRow(gainFromRow(y)), y);
    for (int32_t x = plotLeft; x < plotLeft + curvePointCount; ++x) {
        EXPECT_EQ(frequencyColumn(20.0 + 19980.0 * frequencyFromColumn(x)), x);
        EXPECT_LE(frequencyFromColumn(x), 1.0f);
    }
    EXPECT_LT(frequencyFromColumn(222), 1.0f);
}

TEST(EqResponseScale, EvaluationAndCurveRows) {
    ResponseFilter pass;
    std::complex<double> out[202];
    frequencyResponse(out, 202, 20.0, 20000.0, pass);
    for (const auto& h : out) EXPECT_DOUBLE_EQ(std::abs(h), 1.0);
    ResponseFilter zero;  // denominator 0: pinned to the top
    zero.denominator[0] = 0.0;
    frequencyResponse(out, 3, 20.0, 20000.0, zero);
    EXPECT_EQ(curveRow(curveValue(std::abs(out[1]))), plotTop);
    EXPECT_EQ(curveRow(curveValue(1.0)), 38);
    EXPECT_EQ(curveRow(curveValue(0.0)), curveGap);                         // silence: a gap
    EXPECT_EQ(curveRow(curveValue(std::pow(10.0, -30.0 / 20))), curveGap);  // below -24 dB
    EXPECT_EQ(curveRow(curveValue(std::pow(10.0, -12.0 / 20))), 38 + 21);
    EXPECT_EQ(curveRow(curveValue(std::pow(10.0, 30.0 / 20))), plotTop);  // along the top
}

// A quality drag, pass by pass of the tracking loop as the graph runs it: the amount comes
// from the pointer's distance to the anchor, and a value goes to the host once, when it
// changes; a pointer held still, or moved without changing the value, reports nothing.
TEST(EqQualityDrag, ReportsEachNewValueOnce) {
    const int32_t anchor = 100;
    std::vector<int32_t> pointer = {100, 100};                      // pressed, not moved yet
    pointer.insert(pointer.end(), 60, 130);                         // 30 pixels away, held still
    pointer.insert(pointer.end(), 10, 131);                         // one more, held
    pointer.insert(pointer.end(), {70, 70, 70});                    // 30 to the other side
    pointer.insert(pointer.end(), {170, 200, 260, 260, 100, 100});  // to the end and back
    QualityDragReports reports;
    std::vector<float> reported;
    for (int32_t x : pointer) {
        const float amount = qualityDragAmount(x, anchor);
        if (reports.due(x, anchor, amount)) reported.push_back(amount);
    }
    EXPECT_EQ(reported, (std::vector<float>{0.5f, 31.0f / 60.0f, 0.5f, 1.0f}));
}

TEST(EqQualityDrag, AmountIsTheSidewaysDistanceOverSixtyPixels) {
    EXPECT_EQ(qualityDragAmount(100, 100), 0.0f);
    EXPECT_EQ(qualityDragAmount(130, 100), 0.5f);
    EXPECT_EQ(qualityDragAmount(70, 100), 0.5f);
    EXPECT_EQ(qualityDragAmount(160, 100), 1.0f);
    EXPECT_EQ(qualityDragAmount(-500, 100), 1.0f);
}

}  // namespace

// At a display scale the curve has one point per physical column between the columns of
// 20 Hz and 20 kHz, and its rows are the level scale's own rows at that scale, not
// logical rows multiplied: 2 dB is row 30 at 1x but 59, not 60, at 2x.
TEST(EqResponseScale, OnePointPerPhysicalColumnAndRowsAtTheScale) {
    const double twoDb = curveValue(std::pow(10.0, 2.0 / 20));
    const double minusTwelve = curveValue(std::pow(10.0, -12.0 / 20));
    const double belowThePlot = curveValue(std::pow(10.0, -30.0 / 20));
    const double aboveThePlot = curveValue(std::pow(10.0, 30.0 / 20));
    struct Case {
        double scale;
        int32_t columns, top, twoDbRow, minusTwelveRow;
    } cases[] = {{1.0, 202, 8, 30, 59},
                 {1.25, 253, 10, 38, 74},
                 {1.5, 302, 12, 45, 88},
                 {2.0, 403, 16, 59, 118},
                 {3.0, 604, 24, 89, 177}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(curveColumnCount(c.scale), c.columns);
        EXPECT_EQ(curveRow(twoDb, c.scale), c.twoDbRow);
        EXPECT_EQ(curveRow(minusTwelve, c.scale), c.minusTwelveRow);
        EXPECT_EQ(curveRow(aboveThePlot, c.scale), c.top);
        EXPECT_EQ(curveRow(belowThePlot, c.scale), curveGap);
    }
    EXPECT_EQ(curveColumnCount(0.0), curvePointCount);  // no scale: as at 1x
}
