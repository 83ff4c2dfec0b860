// Corvale's and Lumbrel's editors from the built modules on a display of WINE_DPI dots per
// inch (96 without it), opened through the opcodes as a host opens them: where the editor
// shows only pictures the screen is the stored picture of the display's scale, text is
// about the scale times as tall, the same logical input gives the same values and host
// requests as at 96 DPI, and a change of DPI while open lays the editor out again.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor_pixels.h"
#include "module_editor_fixture.h"
#include "module_state.h"
#include "test_host.h"

namespace {

int32_t displayDpi() {
    const char* text = std::getenv("WINE_DPI");
    const int32_t dpi = text ? std::atoi(text) : 0;
    return dpi > 0 ? dpi : 96;
}
const double scale = displayDpi() / 96.0;

// Where a logical length lands on the screen at scale s.
int32_t physical(int32_t v, double s = scale) { return static_cast<int32_t>(std::lround(v * s)); }
// The first physical pixel that maps back to logical v.
int32_t pointAt(int32_t v) { return static_cast<int32_t>(std::ceil(v * scale)); }
RECT physicalRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return RECT{physical(left), physical(top), physical(right), physical(bottom)};
}

// A picture of two states stacked, placed at a logical point, showing one state.
struct Placed {
    int32_t id, left, top, stateHeight, state;
};

struct Product {
    const char* module;
    int32_t width, height;
};
const Product corvale{"Corvale.dll", 253, 328};
const Product lumbrel{"Lumbrel.dll", 292, 100};

class ScaledEditor : public ModuleEditorFixture {
   protected:
    explicit ScaledEditor(const Product& p)
        : ModuleEditorFixture(p.module, physical(p.width), physical(p.height)), product(p) {}
    void SetUp() override {
        hostSizesWindows = false;
        ModuleEditorFixture::SetUp();
    }
    void TearDown() override {
        ModuleEditorFixture::TearDown();
        hostSizesWindows = false;
        HostWindow(physical(product.width), physical(product.height));
    }
    Picture shot(double s = scale) {
        return grabWindow(window, physical(product.width, s), physical(product.height, s));
    }
    // The stored rendering of a 1x picture id at the display's scale.
    Picture stored(int32_t id) {
        return loadPicture(module.module, id + 1000 * (static_cast<int32_t>(scale) - 1));
    }
    // The face with the placed pictures' states over it: the editor as its pictures make it.
    Picture composed(const std::vector<Placed>& placed) {
        Picture picture = stored(1001);
        for (const Placed& p : placed) {
            const Picture states = stored(p.id);
            const int32_t h = physical(p.stateHeight), from = h * p.state;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < states.width; ++x)
                    picture.pixels[static_cast<size_t>((physical(p.top) + y) * picture.width +
                                                       physical(p.left) + x)] =
                        states.at(x, from + y);
        }
        return picture;
    }
    // Pixels of the shot that differ from the picture outside the skipped rectangles.
    int32_t differencesOutside(const Picture& screen, const Picture& picture,
                               const std::vector<RECT>& skipped, std::string& why) {
        // Corvale at 3x is taller than the screen below the host window's top: rows off
        // the screen have no pixels to read.
        const int32_t rows = std::min(screen.height, GetSystemMetrics(SM_CYSCREEN) - hostTop);
        int32_t bad = 0;
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < screen.width; ++x) {
                bool skip = false;
                for (const RECT& r : skipped)
                    skip = skip || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
                if (skip || screen.at(x, y) == picture.at(x, y)) continue;
                if (bad++ == 0)
                    why = "at (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                          colourText(screen.at(x, y)) + " instead of " +
                          colourText(picture.at(x, y));
            }
        return bad;
    }
    // The automation requests for a parameter (any with -1), gestures left out.
    std::vector<HostEvent> automated(int32_t index) {
        std::vector<HostEvent> found;
        for (const HostEvent& e : hostEvents())
            if (e.opcode == hostAutomate && (index < 0 || e.index == index)) found.push_back(e);
        return found;
    }
    int32_t gestures(int32_t opcode, int32_t index) {
        int32_t n = 0;
        for (const HostEvent& e : hostEvents()) n += e.opcode == opcode && e.index == index;
        return n;
    }
    // The window moves to a display of another DPI (Windows sends the new DPI and the
    // window's suggested rectangle): the editor asks the host for its size there, and
    // the window takes it.
    double moveToOtherDpi() {
        const int32_t otherDpi = displayDpi() == 192 ? 144 : 192;
        const double other = otherDpi / 96.0;
        // The frame may be wider than the editor's rectangle (Lumbrel's is).
        RECT opened;
        EXPECT_TRUE(GetClientRect(window, &opened));
        const auto frameWidth = static_cast<int32_t>(std::lround(opened.right / scale));
        hostSizesWindows = true;
        hostEvents().clear();
        RECT suggested = {0, 0, physical(product.width, other), physical(product.height, other)};
        SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(otherDpi, otherDpi),
                     reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(countHostEvents(hostOp15), 1);
        for (const HostEvent& e : hostEvents())
            if (e.opcode == hostOp15) {
                EXPECT_EQ(e.index, physical(product.width, other));
                EXPECT_EQ(e.amount, physical(product.height, other));
            }
        expectEditorSize(plugin, physical(product.width, other), physical(product.height, other));
        RECT client;
        EXPECT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.right, physical(frameWidth, other));
        EXPECT_EQ(client.bottom, physical(product.height, other));
        // The host grows its window as the request asks.
        HostWindow grown(physical(frameWidth, other), physical(product.height, other));
        settle();
        return other;
    }

    const Product product;
    HWND window = nullptr;
};

// ---------------------------------------------------------------------------
// Corvale

constexpr int32_t bandDx = 59;
const COLORREF curveColour = RGB(78, 186, 162);
const RECT responseRect = {9, 29, 239, 106};

class CorvaleAtScale : public ScaledEditor {
   protected:
    CorvaleAtScale() : ScaledEditor(corvale) {}
    void SetUp() override {
        ScaledEditor::SetUp();
        if (HasFatalFailure()) return;
        window = open(plugin);
        ASSERT_NE(window, nullptr);
    }
    // Text fields with their outlines, knobs (their handles move), in physical pixels.
    std::vector<RECT> drawnOver() {
        std::vector<RECT> areas;
        for (int32_t b = 0; b < 4; ++b) {
            const int32_t dx = bandDx * b;
            for (int32_t top : {146, 224, 262})
                areas.push_back(physicalRect(12 + dx, top - 1, 64 + dx, top + 16));
            areas.push_back(physicalRect(16 + dx, 171, 60 + dx, 215));
            areas.push_back(physicalRect(26 + dx, 283, 49 + dx, 306));
        }
        return areas;
    }
    // The flat curve of the default settings: at every physical column of the plot, from
    // 20 Hz to 20 kHz, a pixel of the curve's colour on the 0 dB row at scale s.
    void expectFlatCurve(double s) {
        const int32_t left = physical(responseRect.left, s), top = physical(responseRect.top, s);
        const int32_t first = left + physical(21, s), last = left + physical(222, s);
        const int32_t row = top + physical(38, s), reach = physical(1, s);
        int32_t missing = 0;
        HDC dc = GetDC(window);
        for (int32_t x = first; x < last; ++x) {
            bool found = false;
            for (int32_t y = row - reach; y <= row + reach && !found; ++y)
                found = GetPixel(dc, x, y) == curveColour;
            if (!found && missing++ == 0) ADD_FAILURE() << "no curve at column " << x;
        }
        // Past the plot's right end the curve stops.
        EXPECT_NE(GetPixel(dc, last + physical(3, s), row), curveColour);
        ReleaseDC(window, dc);
        EXPECT_EQ(missing, 0);
    }
};

TEST_F(CorvaleAtScale, ShowsTheStoredPicturesOfTheScaleAndAFlatCurveAcrossThePlot) {
    expectFlatCurve(scale);
    if (scale != std::floor(scale)) GTEST_SKIP() << "pictures are resampled at this scale";
    std::vector<Placed> placed = {{1002, 192, 7, 15, 0}, {1004, 217, 7, 15, 0}};
    for (int32_t b = 0; b < 4; ++b)
        placed.push_back(
            {1003, 12 + bandDx * b, 120, 15, plugin->getParamEntry(plugin, 4 * b + 3) != 0.0f});
    const Picture screen = shot();
    const Picture picture = composed(placed);
    ASSERT_EQ(picture.width, screen.width);
    // The graph shows its face but where the curve runs.
    Picture expected = picture;
    const RECT plot =
        physicalRect(responseRect.left, responseRect.top, responseRect.right, responseRect.bottom);
    for (int32_t y = plot.top; y < plot.bottom; ++y)
        for (int32_t x = plot.left; x < plot.right; ++x)
            if (screen.at(x, y) == curveColour)
                expected.pixels[static_cast<size_t>(y * expected.width + x)] = curveColour;
    std::string why;
    EXPECT_EQ(differencesOutside(screen, expected, drawnOver(), why), 0) << why;
}

// Rows of the rectangle that hold a pixel unlike the rectangle's left column: the ink of
// text drawn over a plain field.
int32_t inkRows(const Picture& p, const RECT& r) {
    int32_t rows = 0;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        bool ink = false;
        for (int32_t x = r.left + 1; x < r.right && !ink; ++x) {
            const COLORREF a = p.at(x, y), b = p.at(r.left, y);
            ink = std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                      std::abs(GetBValue(a) - GetBValue(b)) >
                  96;
        }
        rows += ink;
    }
    return rows;
}

// The default gain field's text in the fields' 11-pixel Arial at 1x, drawn by GDI itself.
int32_t inkRowsAtOneX() {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 80, 30);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HFONT font =
        CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_STRING_PRECIS,
                    CLIP_STROKE_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT all = {0, 0, 80, 30};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 4, 4, "0.0", 3);
    Picture p;
    p.width = 80;
    p.height = 30;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 80; ++x) p.pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return inkRows(p, RECT{0, 0, 80, 30});
}

TEST_F(CorvaleAtScale, FieldTextIsAboutTheScaleTimesAsTall) {
    const int32_t unscaled = inkRowsAtOneX();
    ASSERT_GT(unscaled, 5);
    // Band 1's gain field, "0.0" at the default gain.
    const RECT field = physicalRect(13 + 2, 146 + 1, 62 - 2, 160 - 1);
    const int32_t shown = inkRows(shot(), field);
    EXPECT_NEAR(shown, unscaled * scale, 1.0 + 0.1 * unscaled * scale) << unscaled << " rows at 1x";
}

// A click on a switch's first logical pixel, a linear drag of band 1's gain knob by 25
// and 50 logical pixels, a key on the knob the drag focused and the wheel either side of
// a knob's edge: the values and requests of the logical input, whatever the scale.
TEST_F(CorvaleAtScale, TheSameLogicalInputGivesTheSameValuesAndRequests) {
    hostEvents().clear();
    click(pointAt(12 + bandDx) - 1, pointAt(120) - 1);  // just beside band 2's switch
    EXPECT_EQ(plugin->getParamEntry(plugin, 7), 0.0f);
    click(pointAt(12 + bandDx), pointAt(120));
    EXPECT_EQ(plugin->getParamEntry(plugin, 7), 1.0f);
    const std::vector<HostEvent> switched = automated(7);
    ASSERT_EQ(switched.size(), 2u);
    EXPECT_EQ(switched[0].value, 0.0f);
    EXPECT_EQ(switched[1].value, 1.0f);

    settle();
    hostEvents().clear();
    EXPECT_EQ(dispatch(opEditorKnobTracking, 0, knobTrackingLinear), 1);
    dragThrough(
        {{pointAt(38), pointAt(192)}, {pointAt(63), pointAt(192)}, {pointAt(88), pointAt(192)}});
    const std::vector<HostEvent> gain = automated(0);
    ASSERT_FALSE(gain.empty());
    for (const HostEvent& e : gain) {
        const float steps = (e.value - 0.5f) / 0.125f;  // 25 logical pixels each
        EXPECT_NEAR(steps, std::round(steps), 1e-3f) << e.value;
    }
    EXPECT_NEAR(gain.back().value, 0.75f, 1e-4f);
    EXPECT_EQ(gestures(hostBeginGesture, 0), 1);
    EXPECT_EQ(gestures(hostEndGesture, 0), 1);
    EXPECT_NEAR(plugin->getParamEntry(plugin, 0), 0.75f, 1e-4f);

    EXPECT_EQ(dispatch(opEditorKeyDown, 0, 12), 1);  // up: one decibel
    EXPECT_NEAR(plugin->getParamEntry(plugin, 0), 0.75f + 0.020833334f, 1e-4f);

    // The wheel turns the view under the pointer: nothing just left of band 2's quality
    // knob, the knob by 1/12 on its first logical column.
    const float quality = plugin->getParamEntry(plugin, 6);
    const auto wheel = [this](int32_t x, int32_t y) {
        runInput([x, y] {
            mouseMove(sx(x), sy(y));
            pause(60);
        });
        return dispatchTo(plugin, opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr,
                          1.0f);
    };
    EXPECT_EQ(wheel(pointAt(26 + bandDx) - 1, pointAt(294)), 0);
    EXPECT_EQ(plugin->getParamEntry(plugin, 6), quality);
    EXPECT_EQ(wheel(pointAt(26 + bandDx), pointAt(294)), 1);
    EXPECT_NEAR(plugin->getParamEntry(plugin, 6), quality + 0.083333336f, 1e-5f);
}

// Band 2 on at 1 kHz and +12 dB: its handle at view column 135, row 16, is a disc of
// radius round(2 x scale) physical pixels, not the 1x marker's pixels blown up.
TEST_F(CorvaleAtScale, AHandleIsADiscOfTheScaledRadius) {
    plugin->setParamEntry(plugin, 5, (1000.0f - 20.0f) / 19980.0f);
    plugin->setParamEntry(plugin, 4, 0.75f);
    plugin->setParamEntry(plugin, 7, 1.0f);
    settle();
    const COLORREF handleColour = RGB(94, 202, 178);
    const int32_t x = physical(responseRect.left) + physical(135);
    const int32_t y = physical(responseRect.top) + physical(16);
    const int32_t r = physical(2);
    EXPECT_EQ(pixelAt(window, x, y), handleColour);
    for (int32_t d : {-r, r}) {
        EXPECT_EQ(pixelAt(window, x + d, y), handleColour) << d;
        EXPECT_EQ(pixelAt(window, x, y + d), handleColour) << d;
        EXPECT_NE(pixelAt(window, x + d + (d > 0 ? 1 : -1), y), handleColour) << d;
    }
    EXPECT_NE(pixelAt(window, x, y + r + 1), handleColour);
    // The disc's edge: within the radius on the diagonal's nearest row, outside beyond it.
    const auto half = static_cast<int32_t>(std::sqrt(static_cast<double>(r * r - 1)));
    EXPECT_EQ(pixelAt(window, x + half, y + 1), handleColour);
    EXPECT_NE(pixelAt(window, x + half + 1, y + 1), handleColour);
}

TEST_F(CorvaleAtScale, ADpiChangeWhileOpenLaysOutAgainAndAsksForTheNewSize) {
    const double other = moveToOtherDpi();
    expectFlatCurve(other);
}

// ---------------------------------------------------------------------------
// Lumbrel

const RECT inverseSwitch = {40, 79, 67, 92};

class LumbrelAtScale : public ScaledEditor {
   protected:
    LumbrelAtScale() : ScaledEditor(lumbrel) {}
    void SetUp() override {
        ScaledEditor::SetUp();
        if (HasFatalFailure()) return;
        window = open(plugin);
        ASSERT_NE(window, nullptr);
    }
    std::vector<Placed> switches() {
        return {{1004, 40, 79, 13, plugin->getParamEntry(plugin, 2) != 0.0f},
                {1005, 97, 79, 13, plugin->getParamEntry(plugin, 3) != 0.0f}};
    }
};

TEST_F(LumbrelAtScale, ShowsTheStoredPicturesOfTheScale) {
    if (scale != std::floor(scale)) GTEST_SKIP() << "pictures are resampled at this scale";
    // The stereo image and the slider move with the parameters; the about switch's
    // corner shows the version.
    const std::vector<RECT> drawnOver = {physicalRect(14, 27, 277, 49),
                                         physicalRect(16, 57, 277, 72),
                                         physicalRect(215, 1, 285, 19)};
    std::string why;
    EXPECT_EQ(differencesOutside(shot(), composed(switches()), drawnOver, why), 0) << why;
}

TEST_F(LumbrelAtScale, TheSameLogicalClicksGiveTheSameValuesAndRequests) {
    hostEvents().clear();
    click(pointAt(inverseSwitch.left) - 1, pointAt(inverseSwitch.top));
    EXPECT_TRUE(hostAutomation().empty());
    click(pointAt(inverseSwitch.right) - 1, pointAt(inverseSwitch.bottom) - 1);
    const std::vector<HostEvent> inverse = automated(-1);
    ASSERT_FALSE(inverse.empty());
    EXPECT_EQ(inverse.back().value, 1.0f);
    EXPECT_EQ(gestures(hostBeginGesture, inverse.back().index), 0);  // a switch: no gesture
}

TEST_F(LumbrelAtScale, ADpiChangeWhileOpenLaysOutAgainAndAsksForTheNewSize) {
    const double other = moveToOtherDpi();
    // The editor fills the grown window: its face, not the host's black, in the far corner.
    EXPECT_NE(
        pixelAt(window, physical(lumbrel.width, other) - 1, physical(lumbrel.height, other) - 1),
        RGB(0, 0, 0));
}

}  // namespace
