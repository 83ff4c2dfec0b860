// The test editor at the display's scale, through the real path: the test runs on a
// Wine display of WINE_DPI dots per inch (96 without it), the editor reads the scale from
// the system as it opens, and everything is checked in physical pixels read back from the
// screen and real input sent at physical positions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "module_state.h"
#include "platform.h"
#include "test_editor.h"
#include "test_host.h"
#include "win32/gdi_surface.h"

namespace {

int32_t displayDpi() {
    const char* text = std::getenv("WINE_DPI");
    const int32_t dpi = text ? std::atoi(text) : 0;
    return dpi > 0 ? dpi : 96;
}

class Scaled : public ::testing::Test {
   protected:
    void SetUp() override {
        knobTracking = 0;
        hostSizesWindows = false;
        installModifierReader();
        open = new OpenEditor(corvaleForm, corvaleToolkit, host.handle);
        editor = open->editor;
    }
    void TearDown() override {
        delete open;
        hostSizesWindows = false;
        removeModifierReader();
    }
    // Where a logical length lands on the screen.
    int32_t physical(int32_t v) const { return static_cast<int32_t>(std::lround(v * scale)); }
    // The physical pixel at the middle of logical pixel v.
    int32_t middleOf(int32_t v) const { return static_cast<int32_t>((v + 0.5) * scale); }
    // The first physical pixel that maps back to logical v.
    int32_t pointAt(int32_t v) const { return static_cast<int32_t>(std::ceil(v * scale)); }
    COLORREF pixel(int32_t x, int32_t y) {
        return pixelAt(open->window(), middleOf(x), middleOf(y));
    }
    std::vector<float> automation(int32_t tag) {
        std::vector<float> values;
        for (const HostEvent& e : hostEvents())
            if (e.opcode == hostAutomate && e.index == tag) values.push_back(e.value);
        return values;
    }
    int32_t gestures(int32_t opcode, int32_t tag) {
        int32_t n = 0;
        for (const HostEvent& e : hostEvents()) n += e.opcode == opcode && e.index == tag;
        return n;
    }

    const double scale = displayDpi() / 96.0;
    // The parent is as large as the editor is on the screen.
    HostWindow host{static_cast<int32_t>(std::lround(editorWidth * displayDpi() / 96.0)),
                    static_cast<int32_t>(std::lround(editorHeight* displayDpi() / 96.0))};
    OpenEditor* open = nullptr;
    TestEditor* editor = nullptr;
};

TEST_F(Scaled, SizeQueriesAndTheWindowAreTheLogicalSizeTimesTheScaleRounded) {
    EXPECT_DOUBLE_EQ(displayScaleFor(nullptr), scale);
    EXPECT_DOUBLE_EQ(editor->scale, scale);
    EditorRect* r = nullptr;
    ASSERT_EQ(open->effect->dispatch(opEditorRect, 0, 0, &r, 0), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->right - r->left, physical(editorWidth));
    EXPECT_EQ(r->bottom - r->top, physical(editorHeight));
    RECT client;
    ASSERT_TRUE(GetClientRect(open->window(), &client));
    EXPECT_EQ(client.right, physical(editorWidth));
    EXPECT_EQ(client.bottom, physical(editorHeight));
}

TEST_F(Scaled, PicturesAndHitAreasSitAtScaledPositions) {
    // The background's two colours either side of x = 300, the knob's face keyed over
    // it (its corners see-through), the toggle's and push button's upper halves.
    EXPECT_EQ(pixel(298, 90), rgb(0, 0, 128));
    EXPECT_EQ(pixel(302, 90), rgb(0, 128, 128));
    EXPECT_EQ(pixel(48, 30), rgb(64, 64, 64));
    EXPECT_EQ(pixel(21, 21), rgb(0, 0, 128));
    EXPECT_EQ(pixel(150, 30), rgb(0, 128, 0));
    EXPECT_EQ(pixel(190, 25), rgb(100, 100, 100));

    // Just beside the toggle nothing happens; on its edge, it switches and shows it.
    runInput([this] { clickAt(sx(pointAt(162)), sy(pointAt(30))); });
    EXPECT_FLOAT_EQ(editor->toggle->getValue(), 0.0f);
    runInput([this] { clickAt(sx(pointAt(159)), sy(pointAt(39))); });
    EXPECT_FLOAT_EQ(editor->toggle->getValue(), 1.0f);
    settleEditor(&open->effect->descriptor);
    EXPECT_EQ(pixel(150, 30), rgb(200, 0, 0));
}

// The same logical path gives the same values and the same requests to the host as at 96
// DPI: the knob moves half its range per hundred logical pixels, the slider follows its
// 110-pixel track.
TEST_F(Scaled, DragsOfTheSameLogicalLengthGiveTheSameValuesAndRequests) {
    EXPECT_EQ(editor->setKnobTracking(knobTrackingLinear), 1);
    editor->knob->setValue(0.2f);
    dragThrough(
        {{pointAt(40), pointAt(40)}, {pointAt(90), pointAt(40)}, {pointAt(140), pointAt(40)}});
    // The value set before the press goes out with the press, as at 96 DPI.
    const std::vector<float> knob = automation(tagKnob);
    ASSERT_EQ(knob.size(), 3u);
    EXPECT_NEAR(knob[0], 0.2f, 1e-4f);
    EXPECT_NEAR(knob[1], 0.45f, 1e-4f);
    EXPECT_NEAR(knob[2], 0.7f, 1e-4f);
    EXPECT_EQ(gestures(hostBeginGesture, tagKnob), 1);
    EXPECT_EQ(gestures(hostEndGesture, tagKnob), 1);

    hostEvents().clear();
    dragThrough({{pointAt(79), pointAt(110)}, {pointAt(101), pointAt(110)}});
    const std::vector<float> slider = automation(tagSlider);
    ASSERT_EQ(slider.size(), 2u);
    EXPECT_NEAR(slider[0], 0.5f, 1e-5f);
    EXPECT_NEAR(slider[1], 0.7f, 1e-5f);
    EXPECT_EQ(gestures(hostBeginGesture, tagSlider), 1);
    EXPECT_EQ(gestures(hostEndGesture, tagSlider), 1);
}

// Rows holding a bright pixel of "8" in the 12-pixel font, drawn white on black at a
// frame's scale.
int32_t textRows(EditorFrame* frame) {
    OffscreenCanvas canvas(frame, 40, 30, colourBlack);
    canvas.setFont(fontPlain12, 0, 0);
    canvas.setFontColour(colourWhite);
    canvas.drawText("8", Rect(0, 0, 40, 30), false, alignCentre);
    HDC dc = gdiContext(canvas);
    int32_t rows = 0;
    for (int32_t y = 0; y < canvas.physical(30); ++y) {
        bool lit = false;
        for (int32_t x = 0; x < canvas.physical(40) && !lit; ++x)
            lit = GetRValue(GetPixel(dc, x, y)) > 127;  // smoothed edges count when bright
        rows += lit;
    }
    return rows;
}

TEST_F(Scaled, TextIsAboutTheScaleTimesAsTall) {
    EditorFrame plain(Rect(0, 0, 64, 64), host.handle, nullptr, 1.0);
    const int32_t unscaled = textRows(&plain);
    const int32_t shown = textRows(editor->frame);
    ASSERT_GT(unscaled, 5);
    EXPECT_NEAR(shown, unscaled * scale, 1.0 + 0.1 * unscaled * scale) << unscaled << " rows at 1x";
}

// The window moves to a display of another DPI: the editor takes its scale, the window
// and the reported size follow, the pictures are drawn anew at it, and a host that can
// size the window is asked for the new size.
TEST_F(Scaled, ADpiChangeWhileOpenLaysOutAgainAndAsksTheHostToResize) {
    const int32_t otherDpi = displayDpi() == 192 ? 144 : 192;
    const double other = otherDpi / 96.0;
    auto at = [other](int32_t v) { return static_cast<int32_t>(std::lround(v * other)); };

    SendMessageA(open->window(), WM_DPICHANGED, MAKEWPARAM(otherDpi, otherDpi), 0);
    EXPECT_DOUBLE_EQ(editor->scale, other);
    EXPECT_EQ(countHostEvents(hostOp15), 0);  // this host cannot size windows
    hostSizesWindows = true;
    SendMessageA(open->window(), WM_DPICHANGED, MAKEWPARAM(96, 96), 0);
    SendMessageA(open->window(), WM_DPICHANGED, MAKEWPARAM(otherDpi, otherDpi), 0);

    EditorRect* r = nullptr;
    ASSERT_EQ(open->effect->dispatch(opEditorRect, 0, 0, &r, 0), 1);
    EXPECT_EQ(r->right - r->left, at(editorWidth));
    EXPECT_EQ(r->bottom - r->top, at(editorHeight));
    ASSERT_EQ(countHostEvents(hostOp15), 2);
    HostEvent resize = hostEvents().front();
    for (const HostEvent& e : hostEvents())
        if (e.opcode == hostOp15) resize = e;
    EXPECT_EQ(resize.index, at(editorWidth));
    EXPECT_EQ(resize.amount, at(editorHeight));
    RECT client;
    ASSERT_TRUE(GetClientRect(open->window(), &client));
    EXPECT_EQ(client.right, at(editorWidth));
    EXPECT_EQ(client.bottom, at(editorHeight));

    // The host window grows as a host would; the toggle's picture is where it now belongs.
    HostWindow grown(at(editorWidth), at(editorHeight));
    pumpMessages(60);
    EXPECT_EQ(pixelAt(open->window(), static_cast<int32_t>(150.5 * other),
                      static_cast<int32_t>(30.5 * other)),
              rgb(0, 128, 0));
    EXPECT_EQ(pixelAt(open->window(), static_cast<int32_t>(302.5 * other),
                      static_cast<int32_t>(90.5 * other)),
              rgb(0, 128, 128));
}

}  // namespace
