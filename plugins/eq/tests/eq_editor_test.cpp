// Corvale's editor in a real window, driven as a host and a user drive it: the editor
// opcodes through the descriptor, real pointer and key input sent with SendInput from a
// second thread, and the result read back from the screen. The editor is linked into
// this executable with its pictures, so its views and the toolkit's handle counts can be
// watched as well.
#include "eq_editor.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "canvas.h"
#include "controls.h"
#include "cubic_knob.h"
#include "displays.h"
#include "editor_fixture.h"
#include "eq_effect.h"
#include "eq_field_text.h"
#include "eq_response_view.h"
#include "frame.h"
#include "info_switch.h"
#include "module_state.h"
#include "response_curve.h"
#include "stepped_drag.h"
#include "test_host.h"

namespace {

constexpr int32_t editorWidth = 253;
constexpr int32_t editorHeight = 328;
constexpr int32_t viewLeft = 9;  // the response graph in the frame
constexpr int32_t viewTop = 29;
const COLORREF curveColour = RGB(78, 186, 162);
const COLORREF handleColour = RGB(94, 202, 178);
const COLORREF bypassGrey = RGB(127, 127, 127);

// The editor window's pixels, read in one go.
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    COLORREF view(int32_t x, int32_t y) const { return at(viewLeft + x, viewTop + y); }
};

Picture grab(HWND window) {
    Picture p;
    p.width = editorWidth;
    p.height = editorHeight;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = p.width;
    info.bmiHeader.biHeight = -p.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP shot = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, shot);
    BitBlt(memory, 0, 0, p.width, p.height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const uint32_t* raw = static_cast<const uint32_t*>(bits);
    p.pixels.resize(static_cast<size_t>(p.width * p.height));
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        uint32_t v = raw[i];  // 0x00RRGGBB
        p.pixels[i] = RGB((v >> 16) & 255, (v >> 8) & 255, v & 255);
    }
    SelectObject(memory, old);
    DeleteObject(shot);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return p;
}

// Frame point of view point (x, y).
DragStep inView(int32_t x, int32_t y, std::vector<WORD> keys = {}) {
    return DragStep(viewLeft + x, viewTop + y, std::move(keys));
}

void typeText(const std::string& text) {
    for (char c : text) {
        const SHORT code = VkKeyScanA(c);
        const bool shift = (code >> 8) & 1;
        if (shift) keyPress(VK_SHIFT, true);
        typeKey(static_cast<WORD>(code & 0xff));
        if (shift) keyPress(VK_SHIFT, false);
    }
}

class EqEditorTest : public EditorFixture<EqEffect, EqEditor> {
   protected:
    EqEditorTest() : EditorFixture(editorWidth, editorHeight) {}
    EqEffect* makeEffect() override { return new EqEffect(testHostService, createEqEditor); }

    void setParam(int32_t index, float value) { plugin->setParamEntry(plugin, index, value); }
    float param(int32_t index) { return plugin->getParamEntry(plugin, index); }
    Picture shot() { return grab(frameWindow(editor->frame)); }
    std::string fieldText(TextField* field) {
        char text[256];
        field->getText(text);
        return text;
    }
    // Band b on at a frequency (Hz) and gain (dB), as a host would set it.
    void setBand(int32_t b, double hz, double db) {
        setParam(4 * b + 1, static_cast<float>((hz - 20.0) / 19980.0));
        setParam(4 * b, static_cast<float>((db + 24.0) / 48.0));
        setParam(4 * b + 3, 1.0f);
        settle();
    }
    // The curve's highest row, and the middle column of the run of points on it.
    int32_t curveTop(int32_t* column) {
        int32_t best = 1000, first = 0, last = 0;
        for (int32_t i = 0; i < editor->responseView->pointCount; ++i) {
            int32_t y = editor->responseView->curve[i];
            if (y == curveGap) continue;
            if (y < best) {
                best = y;
                first = last = plotLeft + i;
            } else if (y == best) {
                last = plotLeft + i;
            }
        }
        *column = (first + last) / 2;
        return best;
    }
};

TEST_F(EqEditorTest, OpensOnTheEffectsParametersWithAFlatCurveAndNoHandles) {
    const char* freq[4] = {"100 Hz", "800 Hz", "2000 Hz", "12000 Hz"};
    const char* quality[4] = {"Low S.", "0.2", "0.2", "High S."};
    for (int32_t b = 0; b < 4; ++b) {
        EXPECT_EQ(fieldText(editor->freqFields[b]), freq[b]);
        EXPECT_EQ(fieldText(editor->gainFields[b]), "0.0");
        EXPECT_EQ(fieldText(editor->qualityFields[b]), quality[b]);
        EXPECT_EQ(editor->enableButtons[b]->getValue(), 0.0f);
    }
    EXPECT_EQ(editor->bypassButton->getValue(), 0.0f);
    // Every control of the layout in the frame, at its rectangle.
    EXPECT_EQ(editor->frame->viewCount(), 4 * 7 + 4);
    EXPECT_EQ(editor->freqKnobs[2]->size, Rect(134, 171, 178, 215));
    EXPECT_EQ(editor->qualityFields[3]->size, Rect(190, 262, 239, 276));
    EXPECT_EQ(editor->responseView->size, Rect(9, 29, 239, 106));

    Picture p = shot();
    for (int32_t x = plotLeft; x < plotLeft + curvePointCount - 1; ++x)
        ASSERT_EQ(p.view(x, 38), curveColour) << "curve at column " << x;
    for (int32_t y = 0; y < 77; ++y)
        for (int32_t x = 0; x < 230; ++x) ASSERT_NE(p.view(x, y), handleColour) << x << "," << y;
    // The picture's number boxes show the field text on black; the title is the face's.
    EXPECT_EQ(p.at(14, 225), RGB(0, 0, 0));
}

TEST_F(EqEditorTest, BypassGreysTheCurve) {
    setParam(eqBypassParam, 1.0f);
    settle();
    EXPECT_EQ(editor->bypassButton->getValue(), 1.0f);
    Picture p = shot();
    for (int32_t x = plotLeft; x < plotLeft + curvePointCount - 1; ++x)
        ASSERT_EQ(p.view(x, 38), bypassGrey) << "column " << x;
}

TEST_F(EqEditorTest, HandleAndCurvePeakOfABandAt1000HzPlus12dB) {
    setBand(1, 1000.0, 12.0);
    EXPECT_EQ(editor->responseView->handles[1], Point(135, 16));
    int32_t column = 0;
    EXPECT_EQ(curveTop(&column), 17);
    EXPECT_NEAR(column, 135, 2);
    Picture p = shot();
    const Point h(135, 16);
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) EXPECT_EQ(p.view(h.x + dx, h.y + dy), handleColour);
    EXPECT_EQ(p.view(135, 14), handleColour);
    EXPECT_EQ(p.view(135, 18), handleColour);
    EXPECT_EQ(p.view(133, 16), handleColour);
    EXPECT_EQ(p.view(137, 16), handleColour);
    EXPECT_NE(p.view(134, 14), handleColour);  // a square with four points, not a block
    // Away from the handle the screen shows the computed curve.
    for (int32_t x : {40, 80, 190, 215})
        EXPECT_EQ(p.view(x, editor->responseView->curve[x - plotLeft]), curveColour);

    // At 48 kHz the redesigned peak still lies under the handle.
    dispatch(opSampleRate, 0, 0, nullptr, 48000.0f);
    setParam(4, 0.75f);
    setParam(5, (1000.0f - 20.0f) / 19980.0f);
    settle();
    EXPECT_EQ(curveTop(&column), 17);
    EXPECT_NEAR(column, 135, 2);
}

// The curve is the product of the switched-on bands' own responses, shelves and pass
// filters included; a switched-off band counts for nothing even though it keeps its
// coefficients, and levels below -24 dB leave a gap.
TEST_F(EqEditorTest, CurveIsTheProductOfTheSwitchedOnBandsOwnResponses) {
    setParam(2, 1.0f);  // band 1 high-pass
    setBand(0, 200.0, 0.0);
    setParam(14, 1.0f);  // band 4 low-pass
    setBand(3, 2000.0, 0.0);
    setBand(1, 800.0, 9.0);
    setParam(10, 0.2f);
    setBand(2, 5000.0, -12.0);
    setParam(11, 0.0f);
    settle();
    const int32_t* curve = editor->responseView->curve;
    int32_t gaps = 0;
    for (int32_t i = 0; i + 1 < curvePointCount; ++i) {
        const double f = columnFrequency(plotLeft + i);
        double m = 1.0;
        for (int32_t b : {0, 1, 3}) m *= effect->bandMagnitude(b, f);
        const int32_t expected = curveRow(curveValue(m));
        gaps += curve[i] == curveGap;
        if (expected == curveGap || curve[i] == curveGap) {
            EXPECT_EQ(curve[i], expected) << "column " << plotLeft + i;
        } else {
            EXPECT_NEAR(curve[i], expected, 1) << "column " << plotLeft + i;
        }
    }
    EXPECT_GT(gaps, 10);  // the low-pass takes the top octaves below the plot
    Picture p = shot();
    const int32_t last = plotLeft + curvePointCount - 3;
    for (int32_t y = plotTop; y < plotTop + plotHeight; ++y)
        EXPECT_NE(p.view(last, y), curveColour) << "row " << y;
}

TEST_F(EqEditorTest, HandleColumnsAndRowsFollowTheScale) {
    struct Case {
        double hz;
        int32_t column;
    } columns[] = {{20, 21}, {100, 68}, {1000, 135}, {10000, 202}, {20000, 222}};
    for (const Case& c : columns) {
        setParam(1, static_cast<float>((c.hz - 20.0) / 19980.0));
        dispatch(opEditorIdle);  // the host's changes reach the editor at its idle
        EXPECT_EQ(editor->responseView->handles[0].x, c.column) << c.hz << " Hz";
    }
    struct Row {
        float db;
        int32_t row;
    } rows[] = {{24, 8}, {6, 23}, {0, 38}, {-6, 53}, {-24, 68}};
    for (const Row& r : rows) {
        setParam(0, (r.db + 24.0f) / 48.0f);
        dispatch(opEditorIdle);
        EXPECT_EQ(editor->responseView->handles[0].y, r.row) << r.db << " dB";
    }
}

TEST_F(EqEditorTest, HostAutomationFromAnotherThreadMovesTheControlsAtTheNextIdle) {
    std::thread automation([&] {
        setParam(4, 0.75f);
        setParam(7, 1.0f);
    });
    automation.join();
    // Only stored and flagged so far: nothing on screen moved off this thread.
    EXPECT_EQ(fieldText(editor->gainFields[1]), "0.0");
    settle();
    EXPECT_EQ(fieldText(editor->gainFields[1]), "12.0");
    EXPECT_FLOAT_EQ(editor->gainKnobs[1]->getValue(), 0.75f);
    EXPECT_EQ(editor->responseView->handles[1].y, 16);
    EXPECT_EQ(editor->enableButtons[1]->getValue(), 1.0f);
    int32_t column = 0;
    EXPECT_LT(curveTop(&column), 38);
}

TEST_F(EqEditorTest, KnobDragIsOneGestureOfAutomationAndMovesFieldAndHandle) {
    dispatch(opEditorKnobTracking, 0, knobTrackingLinear);
    // Band 2's gain knob, 40 pixels up in linear tracking: +0.2 of the range.
    dragThrough({DragStep(97, 192), DragStep(97, 182), DragStep(97, 172), DragStep(97, 162),
                 DragStep(97, 152)});
    dispatch(opEditorKnobTracking, 0, 0);
    EXPECT_NEAR(param(4), 0.7f, 0.011f);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.1f", (param(4) - 0.5f) * 48.0f);
    EXPECT_EQ(fieldText(editor->gainFields[1]), expected);
    EXPECT_EQ(editor->responseView->handles[1].y, gainRow(param(4)));
    std::vector<HostEvent> events = hostAutomation();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().opcode, hostBeginGesture);
    EXPECT_EQ(events.front().index, 4);
    EXPECT_EQ(events.back().opcode, hostEndGesture);
    EXPECT_EQ(events.back().index, 4);
    for (size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].opcode, hostAutomate);
        EXPECT_EQ(events[i].index, 4);
    }
    EXPECT_FLOAT_EQ(events[events.size() - 2].value, param(4));
}

TEST_F(EqEditorTest, DraggedKnobKeepsTheKeysAndControlClickRestoresItsDefault) {
    // A plain (circular) drag on band 3's quality knob: to the top of the knob is 0.5.
    dragThrough({DragStep(156, 295), DragStep(157, 288), DragStep(156, 284)});
    EXPECT_NEAR(param(10), 0.5f, 0.03f);
    EXPECT_EQ(editor->frame->focusView, editor->qualityKnobs[2]);
    EXPECT_TRUE(effect->keysWanted());
    const float before = param(10);
    EXPECT_EQ(dispatch(opEditorKeyDown, 0, 12, nullptr, 0.0f), 1);
    EXPECT_NEAR(param(10), before + 0.083333336f, 1e-6f);

    // Control-click on band 4's frequency knob, off its gain knob: the band default, no
    // gesture.
    setParam(13, 0.9f);
    settle();
    hostEvents().clear();
    runInput([&] {
        holdModifiers({VK_CONTROL});
        clickAt(sx(193 + 4), sy(171 + 22));
        holdModifiers({});
    });
    EXPECT_NEAR(param(13), bandDefaultFrequency[3], 1e-6f);
    EXPECT_EQ(countHostEvents(hostBeginGesture), 0);
    EXPECT_EQ(countHostEvents(hostAutomate), 1);
}

TEST_F(EqEditorTest, WheelOverAKnobStepsItsValue) {
    // Band 2's quality knob: one wheel unit is 1/12.
    runInput([&] {
        mouseMove(sx(97), sy(294));
        pause(60);
    });
    EXPECT_EQ(dispatch(opVendorRequest, fourCharCode("hvTA"), fourCharCode("Whee"), nullptr, 1.0f),
              1);
    EXPECT_NEAR(param(6), 0.015873f + 0.083333336f, 1e-6f);
    // The frequency knob steps in its cube-root space.
    runInput([&] {
        mouseMove(sx(19 + 59), sy(174));
        pause(60);
    });
    EXPECT_EQ(dispatch(opVendorRequest, fourCharCode("hvTA"), fourCharCode("Whee"), nullptr, -1.0f),
              1);
    const float root = std::pow(0.03903903f, 0.33333334f) - 0.03f;
    EXPECT_NEAR(param(5), root * root * root, 1e-5f);
    settle();
    EXPECT_EQ(fieldText(editor->freqFields[1]), [&] {
        char t[32];
        frequencyFieldText(param(5), t);
        return std::string(t);
    }());
}

struct Typed {
    int32_t fieldX, fieldY;  // a point in the field
    const char* text;
    int32_t index;
    float value;
    const char* shown;
};

TEST_F(EqEditorTest, TypingIntoEachKindOfFieldSetsItsParameter) {
    const Typed cases[] = {
        {30 + 59, 231, "1000", 5, (1000.0f - 20.0f) / 19980.0f, "1000 Hz"},
        {30 + 59, 231, "30000", 5, 1.0f, "20000 Hz"},
        {30, 153, "-6.5", 0, (-6.5f + 24.0f) / 48.0f, "-6.5"},
        {30, 153, "-99", 0, 0.0f, "-24.0"},
        {30, 269, "Low P.", 2, 1.0f, "High P."},
        {30 + 59, 269, "4", 6, 12.0f / 36.0f, "4.0"},
        {30 + 177, 269, "Low P.", 14, 1.0f, "Low P."},
        {30 + 118, 153, "abc", 8, 0.5f, "0.0"},
    };
    for (const Typed& c : cases) {
        click(c.fieldX, c.fieldY);
        ASSERT_NE(editor->frame->focusView, nullptr) << c.text;
        EXPECT_TRUE(effect->keysWanted());
        EXPECT_EQ(dispatch(opKeysWanted), 0);
        // The edit box starts with everything selected: typing replaces it.
        runInput([&] {
            typeText(c.text);
            typeKey(VK_RETURN);
        });
        settle();
        EXPECT_EQ(editor->frame->focusView, nullptr) << c.text;
        EXPECT_NEAR(param(c.index), c.value, 2e-6f) << c.text;
        const int32_t b = c.index / 4;
        TextField* field = c.index % 4 == 0   ? editor->gainFields[b]
                           : c.index % 4 == 1 ? editor->freqFields[b]
                                              : editor->qualityFields[b];
        char shown[256];
        field->simpleTextFormatter(field->text, shown);
        EXPECT_STREQ(shown, c.shown) << c.text;
    }
    EXPECT_FALSE(effect->keysWanted());
    EXPECT_EQ(effect->bandType[0], bandHighPass);
    EXPECT_EQ(effect->bandType[3], bandLowPass);
}

TEST_F(EqEditorTest, ClicksOnTheGraphSwitchOnFreeBandsByRegion) {
    click(viewLeft + 135, viewTop + 50);
    EXPECT_EQ(param(7), 1.0f);
    EXPECT_NEAR(param(5), frequencyFromColumn(135), 1e-6f);
    EXPECT_EQ(editor->responseView->handles[1].x, 135);
    // Below the middle of 500..5000 Hz, away from band 2's handle: band 1.
    click(viewLeft + 145, viewTop + 20);
    EXPECT_EQ(param(3), 1.0f);
    EXPECT_LT(columnFrequency(145), 2750.0);
    EXPECT_NEAR(param(1), frequencyFromColumn(145), 1e-6f);
    // At or above the middle: band 3.
    click(viewLeft + 168, viewTop + 60);
    EXPECT_EQ(param(11), 1.0f);
    EXPECT_GE(columnFrequency(168), 2750.0);
    click(viewLeft + 215, viewTop + 30);
    EXPECT_EQ(param(15), 1.0f);
    // All four on: a click away from every handle changes nothing.
    hostEvents().clear();
    click(viewLeft + 40, viewTop + 60);
    EXPECT_TRUE(hostAutomation().empty());
    settle();
    Picture p = shot();
    for (int32_t b = 0; b < 4; ++b) {
        const Point h = editor->responseView->handles[b];
        EXPECT_EQ(p.view(h.x, h.y), handleColour) << "band " << b + 1;
    }
}

TEST_F(EqEditorTest, EachDragModeMovesWhatItShould) {
    setBand(1, 1000.0, 12.0);
    const Point h = editor->responseView->handles[1];
    // Free drag: both.
    dragThrough({inView(h.x, h.y), inView(h.x - 20, h.y + 10), inView(h.x - 40, h.y + 20)});
    EXPECT_EQ(editor->responseView->handles[1], Point(h.x - 40, h.y + 20));
    EXPECT_NEAR(param(5), frequencyFromColumn(h.x - 40), 1e-6f);
    EXPECT_EQ(gainRow(param(4)), h.y + 20);

    // A plain click beside the handle takes the band to the click, parameters and all.
    Point c = editor->responseView->handles[1];
    click(viewLeft + c.x + 3, viewTop + c.y - 2);
    EXPECT_EQ(editor->responseView->handles[1], Point(c.x + 3, c.y - 2));
    EXPECT_NEAR(param(5), frequencyFromColumn(c.x + 3), 1e-6f);
    EXPECT_EQ(gainRow(param(4)), c.y - 2);

    // Alt: only the frequency.
    Point a = editor->responseView->handles[1];
    float gain = param(4);
    dragThrough({inView(a.x, a.y, {VK_MENU}), inView(a.x + 15, a.y + 15, {VK_MENU}),
                 inView(a.x + 30, a.y + 25, {VK_MENU})});
    EXPECT_EQ(param(4), gain);
    EXPECT_EQ(editor->responseView->handles[1].x, a.x + 30);

    // Ctrl and the middle button: only the gain.
    for (MouseButton button : {MouseButton::left, MouseButton::middle}) {
        a = editor->responseView->handles[1];
        float freq = param(5);
        std::vector<WORD> keys;
        if (button == MouseButton::left) keys = {VK_CONTROL};
        dragThrough({inView(a.x, a.y, keys), inView(a.x + 20, a.y - 6, keys),
                     inView(a.x + 30, a.y - 12, keys)},
                    button);
        EXPECT_EQ(param(5), freq);
        EXPECT_EQ(editor->responseView->handles[1].y, a.y - 12);
    }

    // Shift and the right button: quality from the sideways distance.
    struct Q {
        MouseButton button;
        std::vector<WORD> keys;
        int32_t dx;
        float value;
    } qualities[] = {{MouseButton::left, {VK_SHIFT}, 30, 0.5f},
                     {MouseButton::right, {}, 60, 0.0f},
                     {MouseButton::right, {}, 75, 0.0f}};
    for (const Q& q : qualities) {
        a = editor->responseView->handles[1];
        const float freq = param(5);
        gain = param(4);
        dragThrough({inView(a.x + 1, a.y + 1, q.keys), inView(a.x + q.dx / 2, a.y + 3, q.keys),
                     inView(a.x + q.dx, a.y + 3, q.keys)},
                    q.button);
        EXPECT_NEAR(param(6), std::max(q.value, innerBandQualityFloor), 1e-6f) << q.dx;
        EXPECT_EQ(param(5), freq);
        EXPECT_EQ(param(4), gain);
        EXPECT_EQ(editor->responseView->handles[1], a);
    }
}

// A quality drag held still away from where it started tells the host its value once,
// not on every pass of the tracking loop: each new value goes out once.
TEST_F(EqEditorTest, QualityDragReportsEachValueOnce) {
    setBand(1, 1000.0, 12.0);
    const Point a = editor->responseView->handles[1];
    hostEvents().clear();
    // Each step lasts one host idle, many passes of the loop: held still at 30 pixels
    // sideways (quality 0.5), then at 45 (quality 0.25).
    std::vector<DragStep> path = {inView(a.x, a.y, {VK_SHIFT})};
    for (int32_t dx : {30, 30, 30, 30, 45, 45, 45, 45})
        path.push_back(inView(a.x + dx, a.y, {VK_SHIFT}));
    dragThrough(path);
    std::vector<float> qualities;
    for (const HostEvent& e : hostAutomation())
        if (e.opcode == hostAutomate && e.index == 6) qualities.push_back(e.value);
    ASSERT_FALSE(qualities.empty());
    for (size_t i = 1; i < qualities.size(); ++i)
        EXPECT_NE(qualities[i], qualities[i - 1]) << "report " << i;
    EXPECT_EQ(qualities.front(), 0.5f);
    EXPECT_EQ(qualities.back(), 0.25f);
    EXPECT_NEAR(param(6), 0.25f, 1e-6f);
    EXPECT_EQ(editor->responseView->handles[1], a);
}

// The graph's drags driven by the frame's pointer reports alone, as a back end whose own
// event loop runs drives them, against the same paths through the tracking loop (its
// pointer scripted): the same requests to the host in the same order, and the handle in
// the same place.
TEST_F(EqEditorTest, SteppedGraphDragsGiveTheTrackingLoopsRequests) {
    struct Case {
        const char* name;
        MouseButton button;
        std::vector<WORD> keys;
        Point steps[3];  // from the handle
    } cases[] = {
        {"free", MouseButton::left, {}, {{0, 0}, {-20, 10}, {-40, 20}}},
        {"beside the handle", MouseButton::left, {}, {{3, -2}, {10, -6}, {14, -8}}},
        {"Alt", MouseButton::left, {VK_MENU}, {{0, 0}, {15, 15}, {30, 25}}},
        {"Control", MouseButton::left, {VK_CONTROL}, {{0, 0}, {20, -6}, {30, -12}}},
        {"middle button", MouseButton::middle, {}, {{0, 0}, {20, -6}, {30, -12}}},
        {"Shift", MouseButton::left, {VK_SHIFT}, {{1, 1}, {15, 3}, {30, 3}}},
        {"right button", MouseButton::right, {}, {{1, 1}, {30, 3}, {60, 3}}},
        {"out of the graph", MouseButton::left, {}, {{0, 0}, {0, 70}, {200, 90}}},
    };
    struct Record {
        std::vector<HostEvent> requests;
        Point handle;
    };
    for (const Case& c : cases) {
        auto run = [&](const std::function<void(const std::vector<DragStep>&)>& drag) {
            setBand(1, 1000.0, 12.0);
            const Point h = editor->responseView->handles[1];
            std::vector<DragStep> path;
            for (const Point& step : c.steps)
                path.push_back(inView(h.x + step.x, h.y + step.y, c.keys));
            hostEvents().clear();
            drag(path);
            return Record{hostAutomation(), editor->responseView->handles[1]};
        };
        const Record modal = run([&](const std::vector<DragStep>& path) {
            scriptedTrackingDrag(editor->frame, path, c.button);
        });
        const Record stepped = run(
            [&](const std::vector<DragStep>& path) { steppedDrag(editor->frame, path, c.button); });
        EXPECT_GE(stepped.requests.size(), 2u) << c.name;
        ASSERT_EQ(stepped.requests.size(), modal.requests.size()) << c.name;
        for (size_t i = 0; i < modal.requests.size(); ++i) {
            EXPECT_EQ(stepped.requests[i].opcode, modal.requests[i].opcode) << c.name << " " << i;
            EXPECT_EQ(stepped.requests[i].index, modal.requests[i].index) << c.name << " " << i;
            EXPECT_EQ(stepped.requests[i].value, modal.requests[i].value) << c.name << " " << i;
        }
        EXPECT_EQ(stepped.handle, modal.handle) << c.name;
        EXPECT_EQ(editor->responseView->qualityDrag, -1.0f) << c.name;
    }
}

TEST_F(EqEditorTest, DraggingOutSwitchesTheBandOffAndBackOn) {
    setBand(2, 3000.0, -6.0);
    Point h = editor->responseView->handles[2];
    // Out beyond the bottom and back in: on again, at the point of return.
    dragThrough({inView(h.x, h.y), inView(h.x, 77 + 20), inView(h.x, 77 + 45), inView(h.x, 77 + 45),
                 inView(h.x, 40)});
    EXPECT_EQ(param(11), 1.0f);
    EXPECT_EQ(editor->responseView->handles[2].y, 40);
    // Out and released there: off, and its handle is gone at the next idle.
    h = editor->responseView->handles[2];
    dragThrough({inView(h.x, h.y), inView(h.x + 100, h.y), inView(230 + 45, h.y)});
    EXPECT_EQ(param(11), 0.0f);
    settle();
    Picture p = shot();
    const Point edge = editor->responseView->handles[2];
    EXPECT_EQ(edge.x, plotLeft + curvePointCount - 1);
    EXPECT_NE(p.view(edge.x, edge.y), handleColour);
    EXPECT_GT(param(9), 0.999f);
    EXPECT_LE(param(9), 1.0f);
}

TEST_F(EqEditorTest, ResetSetsEveryBandToItsDefaultAndOffInTheHostsOrder) {
    setBand(0, 300.0, 6.0);
    setBand(2, 5000.0, -9.0);
    setParam(6, 0.5f);
    settle();
    hostEvents().clear();
    click(203, 14);
    for (int32_t b = 0; b < 4; ++b) {
        EXPECT_NEAR(param(4 * b + 1), bandDefaultFrequency[b], 1e-7f);
        EXPECT_EQ(param(4 * b), 0.5f);
        EXPECT_EQ(param(4 * b + 3), 0.0f);
    }
    EXPECT_NEAR(param(6), 0.015873f, 1e-7f);
    std::vector<HostEvent> events = hostAutomation();
    ASSERT_GE(events.size(), 2u + 20u);
    EXPECT_EQ(events.front().opcode, hostBeginGesture);
    EXPECT_EQ(events.front().index, tagReset);
    // Each report of the button runs the whole sequence; the first one switches off.
    std::vector<HostEvent> sequence;
    for (const HostEvent& e : events)
        if (e.opcode == hostAutomate) sequence.push_back(e);
    ASSERT_EQ(sequence.size() % 20, 0u);
    ASSERT_GE(sequence.size(), 40u);  // press and release at least
    const float oldSwitch[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    for (int32_t b = 0; b < 4; ++b) {
        const HostEvent* s = &sequence[5 * b];
        EXPECT_EQ(s[0].index, 4 * b + 1);
        EXPECT_NEAR(s[0].value, bandDefaultFrequency[b], 1e-7f);
        EXPECT_EQ(s[1].index, 4 * b);
        EXPECT_EQ(s[1].value, 0.5f);
        EXPECT_EQ(s[2].index, 4 * b + 2);
        EXPECT_EQ(s[3].index, 4 * b + 3);
        EXPECT_EQ(s[3].value, oldSwitch[b]) << "band " << b + 1;
        EXPECT_EQ(s[4].index, 4 * b + 3);
        EXPECT_EQ(s[4].value, 0.0f);
    }
    settle();
    EXPECT_EQ(fieldText(editor->gainFields[0]), "0.0");
    EXPECT_EQ(fieldText(editor->freqFields[2]), "2000 Hz");
}

TEST_F(EqEditorTest, BandSwitchReportsTheOldValueFirst) {
    hostEvents().clear();
    click(20, 127);
    EXPECT_EQ(param(3), 1.0f);
    std::vector<HostEvent> events = hostAutomation();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].index, 3);
    EXPECT_EQ(events[0].value, 0.0f);
    EXPECT_EQ(events[1].value, 1.0f);
}

TEST_F(EqEditorTest, AboutCycleIsModalAndGivesTheEditorBackAfterAFullCycle) {
    Picture before = shot();
    click(60, 14);
    EXPECT_EQ(editor->aboutSwitch->mode, 1);
    EXPECT_EQ(editor->frame->modalView, editor->aboutSwitch);
    Picture version = shot();
    EXPECT_NE(version.at(126, 60), before.at(126, 60));
    // Text of the version line lies on its row.
    int32_t textPixels = 0;
    for (int32_t x = 0; x < editorWidth; ++x)
        for (int32_t y = 221; y < 235; ++y) textPixels += version.at(x, y) == RGB(180, 210, 210);
    EXPECT_GT(textPixels, 10);

    // While it is up, knobs and switches cannot be moved.
    hostEvents().clear();
    dragThrough({DragStep(97, 192), DragStep(97, 170), DragStep(97, 150)});
    click(20, 127);  // a band switch under the picture: advances the cycle instead
    EXPECT_EQ(param(4), 0.5f);
    EXPECT_EQ(param(3), 0.0f);
    EXPECT_TRUE(hostAutomation().empty());
    // The drag's press showed the command list and the switch's click closed it again.
    EXPECT_EQ(editor->aboutSwitch->mode, 0);
    EXPECT_EQ(editor->frame->modalView, nullptr);

    click(60, 14);
    click(60, 14);
    EXPECT_EQ(editor->aboutSwitch->mode, 2);
    Picture commands = shot();
    EXPECT_EQ(commands.at(100, 120), RGB(127, 127, 127)) << "the command box's outline";
    EXPECT_EQ(commands.at(21, 200), RGB(127, 127, 127));
    EXPECT_EQ(commands.at(22, 121), RGB(30, 30, 30));
    click(60, 14);
    EXPECT_EQ(editor->aboutSwitch->mode, 0);
    EXPECT_EQ(editor->frame->modalView, nullptr);
    EXPECT_EQ(editor->aboutSwitch->size, Rect(12, 3, 117, 26));
    settle();
    Picture after = shot();
    EXPECT_EQ(after.pixels, before.pixels);
    // The editor takes clicks again.
    click(20, 127);
    EXPECT_EQ(param(3), 1.0f);
}

TEST_F(EqEditorTest, AutomationFromAnotherThreadDuringADragLeavesTheEditorInStep) {
    setBand(1, 1000.0, 6.0);
    std::atomic<bool> stop(false);
    std::thread host([&] {
        for (int i = 0; !stop; ++i) {
            setParam(8 + (i % 3), static_cast<float>((i * 37) % 100) / 100.0f);
            setParam(11, 1.0f);
            Sleep(1);
        }
    });
    const Point h = editor->responseView->handles[1];
    dragThrough({inView(h.x, h.y), inView(h.x - 10, h.y + 5), inView(h.x - 20, h.y + 10),
                 inView(h.x - 30, h.y + 12)});
    stop = true;
    host.join();
    settle();
    char text[64];
    for (int32_t b = 0; b < 4; ++b) {
        gainFieldText(param(4 * b), text);
        EXPECT_EQ(fieldText(editor->gainFields[b]), text);
        frequencyFieldText(param(4 * b + 1), text);
        EXPECT_EQ(fieldText(editor->freqFields[b]), text);
        qualityFieldText(b, param(4 * b + 2), text);
        EXPECT_EQ(fieldText(editor->qualityFields[b]), text);
        EXPECT_EQ(editor->enableButtons[b]->getValue(), param(4 * b + 3));
        EXPECT_EQ(editor->responseView->handles[b].y, gainRow(param(4 * b)));
    }
}

// A host may close the editor from the idle request a drag makes: the frame stays until
// the knob's loop has returned, then goes with everything a plain close frees.
TEST_F(EqEditorTest, CloseFromADragsIdleRequestWaitsForTheDragToEnd) {
    dispatch(opEditorKnobTracking, 0, knobTrackingLinear);
    const HandleCounts open = dragClosingAtTheFirstIdle(
        {DragStep(97, 192), DragStep(97, 182), DragStep(97, 172), DragStep(97, 162)});
    dispatch(opEditorKnobTracking, 0, 0);
    std::vector<HostEvent> events = hostAutomation();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.back().opcode, hostEndGesture);
    EXPECT_NEAR(param(4), 0.65f, 0.011f);
    expectClosedAsAPlainClose(open);
}

// Two editors of the module at once, closed and reopened: the shared pictures are
// counted, no handle leaks and the picture comes back the same.
TEST(EqEditorModule, TwoEditorsOpenCloseAndReopenWithoutLeaks) {
    hostEvents().clear();
    HostWindow host(editorWidth, editorHeight);
    pumpMessages(50);
    const HandleCounts start = liveHandles();
    EqEffect* first = new EqEffect(testHostService, createEqEditor);
    EqEffect* second = new EqEffect(testHostService, createEqEditor);
    auto open = [&](EqEffect* e) {
        e->descriptor.dispatchEntry(&e->descriptor, opEditorOpen, 0, 0, host.handle, 0.0f);
    };
    auto close = [&](EqEffect* e) {
        e->descriptor.dispatchEntry(&e->descriptor, opEditorClose, 0, 0, nullptr, 0.0f);
    };
    auto idleAll = [&] {
        for (int i = 0; i < 3; ++i) {
            for (EqEffect* e : {first, second})
                e->descriptor.dispatchEntry(&e->descriptor, opEditorIdle, 0, 0, nullptr, 0.0f);
            pumpMessages(20);
        }
    };
    open(first);
    idleAll();
    EqEditor* a = static_cast<EqEditor*>(first->editor);
    const Picture original = grab(frameWindow(a->frame));
    for (int round = 0; round < 3; ++round) {
        open(second);
        idleAll();
        close(second);
        idleAll();
        // The remaining editor's face is intact: redraw it whole and compare.
        a->redraw();
        EXPECT_EQ(grab(frameWindow(a->frame)).pixels, original.pixels) << "round " << round;
    }
    close(first);
    open(second);
    idleAll();
    close(second);
    open(first);
    idleAll();
    EXPECT_EQ(grab(frameWindow(a->frame)).pixels, original.pixels);
    close(first);
    pumpMessages(50);
    const HandleCounts end = liveHandles();
    EXPECT_EQ(end.gdiObjects, start.gdiObjects);
    EXPECT_EQ(end.deviceContexts, start.deviceContexts);
    EXPECT_EQ(end.windows, start.windows);
    first->descriptor.dispatchEntry(&first->descriptor, opClose, 0, 0, nullptr, 0.0f);
    second->descriptor.dispatchEntry(&second->descriptor, opClose, 0, 0, nullptr, 0.0f);
}

}  // namespace
