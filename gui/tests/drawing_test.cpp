// Drawing checked by pixels read back from the window or an offscreen canvas.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "module_state.h"
#include "test_editor.h"
#include "test_host.h"
#include "win32/gdi_surface.h"
#include "win32/win32_state.h"

namespace {

// Reads one pixel back through GetPixel on the canvas's GDI device context, so every check below
// compares the drawn COLORREF with rgb(...) directly.
COLORREF at(Canvas& canvas, int32_t x, int32_t y) { return GetPixel(gdiContext(canvas), x, y); }

// Base fixture: the toolkit is reset to the corvale form both before and after each test, so a
// test that switches to the lumbrel form cannot change the next one; every frame below is a child
// of this host window.
class Drawing : public ::testing::Test {
   protected:
    void SetUp() override { setToolkit(corvaleToolkit); }
    void TearDown() override { setToolkit(corvaleToolkit); }
    HostWindow host{editorWidth, editorHeight};
};

// The leftmost and rightmost columns holding a pixel of colour in rows top..bottom.
std::pair<int32_t, int32_t> columnsOf(Canvas& canvas, COLORREF colour, int32_t width,
                                      int32_t height) {
    // Scans columns left to right and stops at the first matching row of each column; first is the
    // first column with any match and last the last such column. With no match both stay -1.
    // Example: white text covering columns 12 to 20 gives {12, 20}.
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < height; ++y) {
            if (at(canvas, x, y) == colour) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// fillRect(5, 5, 15, 15) colours only x and y from 6 to 14, so both the left/top and the
// right/bottom edge lines stay black; frameRect on the same rectangle then colours exactly those
// lines, 5 and 15 inclusive, without touching the red inside.
TEST_F(Drawing, FillCoversTheInsideAndFrameTheOutlineWithoutOverlap) {
    EditorFrame frame(Rect(0, 0, 64, 64), host.handle, nullptr);
    // A 40 by 40 canvas cleared to black, so any pixel the primitive misses reads rgb(0, 0, 0).
    OffscreenCanvas canvas(&frame, 40, 40, colourBlack);
    canvas.setFillColour(colourRed);
    canvas.fillRect(Rect(5, 5, 15, 15));
    for (int32_t y = 4; y <= 16; ++y) {
        for (int32_t x = 4; x <= 16; ++x) {
            // Strict comparisons on both sides: (5, 10) and (15, 10) must stay black after the
            // fill.
            bool inside = x > 5 && x < 15 && y > 5 && y < 15;
            EXPECT_EQ(at(canvas, x, y), inside ? rgb(255, 0, 0) : rgb(0, 0, 0)) << x << "," << y;
        }
    }
    canvas.setFrameColour(colourGreen);
    canvas.frameRect(Rect(5, 5, 15, 15));
    for (int32_t y = 4; y <= 16; ++y) {
        for (int32_t x = 4; x <= 16; ++x) {
            bool outside = x < 5 || x > 15 || y < 5 || y > 15;
            // An edge pixel lies on row or column 5 or 15 within the frame's bounds; for example
            // (15, 15) turns green while (16, 16) stays black.
            bool edge = !outside && (x == 5 || x == 15 || y == 5 || y == 15);
            COLORREF expected = outside ? rgb(0, 0, 0) : edge ? rgb(0, 255, 0) : rgb(255, 0, 0);
            EXPECT_EQ(at(canvas, x, y), expected) << x << "," << y;
        }
    }
}

// The offset is added to every coordinate: the 4 by 4 fill at (0, 0) with offset (10, 20) covers
// (10, 20) to (14, 24), so (12, 22) is blue and (2, 2), where it would land without the offset,
// stays black.
TEST_F(Drawing, CanvasOffsetMovesEveryPrimitive) {
    EditorFrame frame(Rect(0, 0, 64, 64), host.handle, nullptr);
    OffscreenCanvas canvas(&frame, 40, 40, colourBlack);
    canvas.offset = Point(10, 20);
    canvas.setFillColour(colourBlue);
    canvas.fillRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(at(canvas, 12, 22), rgb(0, 0, 255));
    EXPECT_EQ(at(canvas, 2, 2), rgb(0, 0, 0));
}

// Each case uses a fresh black canvas and expects exactly one coloured pixel at the point plus the
// offset: (7, 9) with no offset, and (7 + 10, 9 + 20) = (17, 29) with offset (10, 20).
TEST_F(Drawing, SetPixelColoursOnePixelAtThePointMovedByTheOffset) {
    EditorFrame frame(Rect(0, 0, 64, 64), host.handle, nullptr);
    const Colour teal = {94, 202, 178, 0};
    struct Case {
        Point offset;
        Point lands;
    } cases[] = {{Point(0, 0), Point(7, 9)}, {Point(10, 20), Point(17, 29)}};
    for (const Case& c : cases) {
        OffscreenCanvas canvas(&frame, 40, 40, colourBlack);
        canvas.offset = c.offset;
        canvas.setPixel(Point(7, 9), teal);
        // ASSERT_EQ inside the loop ends the test at the first wrong pixel, so a stray pixel is
        // reported once rather than for all 1600 positions.
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x)
                ASSERT_EQ(at(canvas, x, y),
                          Point(x, y) == c.lands ? rgb(94, 202, 178) : rgb(0, 0, 0))
                    << x << "," << y << " with offset " << c.offset.x << "," << c.offset.y;
    }
}

// Each alignment is drawn twice with the same font and colour, once through drawText and once
// through DrawTextA, and the white columns are compared. Left alignment must shift the glyphs one
// column right of the native result; centre and right must match it. Example: if native text
// starts at column 11, left-aligned drawText must start at 12.
TEST_F(Drawing, TextKeepsAOnePixelMarginOnlyWhenLeftAligned) {
    EditorFrame frame(Rect(0, 0, 64, 64), host.handle, nullptr);
    struct Case {
        int32_t alignment;
        UINT nativeFormat;
        int32_t shift;
    } cases[] = {{alignLeft, DT_LEFT, 1}, {alignCentre, DT_CENTER, 0}, {alignRight, DT_RIGHT, 0}};
    for (const Case& c : cases) {
        OffscreenCanvas ours(&frame, 100, 20, colourBlack);
        ours.setFont(fontPlain12, 0, 0);
        ours.setFontColour(colourWhite);
        ours.drawText("I8", Rect(10, 0, 90, 20), false, c.alignment);

        OffscreenCanvas native(&frame, 100, 20, colourBlack);
        native.setFont(fontPlain12, 0, 0);
        native.setFontColour(colourWhite);
        RECT r = {10, 0, 90, 20};
        // The native call is given the flags the canvas result is compared against: one line,
        // vertically centred, with no '&' prefix processing.
        DrawTextA(gdiContext(native), "I8", 2, &r,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | c.nativeFormat);

        auto mine = columnsOf(ours, rgb(255, 255, 255), 100, 20);
        auto theirs = columnsOf(native, rgb(255, 255, 255), 100, 20);
        // Native output must contain white pixels; otherwise both sides would report -1 and the
        // shifted comparison would no longer test drawn text.
        ASSERT_GE(theirs.first, 0);
        EXPECT_EQ(mine.first, theirs.first + c.shift) << "alignment " << c.alignment;
        EXPECT_EQ(mine.second, theirs.second + c.shift) << "alignment " << c.alignment;
    }
}

// After each setFont the font actually selected into the canvas's device context is read back into
// a LOGFONTA, so the test checks what GDI received rather than the canvas's own fields.
TEST_F(Drawing, FontTableFallsBackToBoldArialAndGivesSymbolItsFamily) {
    EditorFrame frame(Rect(0, 0, 64, 64), host.handle, nullptr);
    OffscreenCanvas canvas(&frame, 10, 10, colourBlack);
    LOGFONTA font;
    // Passing 9 is expected to leave fontId at 0 with a 12-pixel bold Arial; the negative lfHeight
    // of -12 is GDI's form for a character height rather than a cell height.
    canvas.setFont(9, 0, 0);
    EXPECT_EQ(canvas.fontId, 0);
    EXPECT_EQ(canvas.fontHeight, 12);
    GetObjectA(GetCurrentObject(gdiContext(canvas), OBJ_FONT), sizeof font, &font);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_STREQ(font.lfFaceName, "Arial");

    // The style bits become lfItalic and lfUnderline; the weight stays FW_NORMAL because styleBold
    // is not set.
    canvas.setFont(fontSymbol13, 0, styleItalic | styleUnderline);
    GetObjectA(GetCurrentObject(gdiContext(canvas), OBJ_FONT), sizeof font, &font);
    EXPECT_EQ(canvas.fontHeight, 13);
    EXPECT_STREQ(font.lfFaceName, "Symbol");
    // The family sits in the high nibble of lfPitchAndFamily, and the low bits hold the pitch,
    // hence the 0xF0 mask.
    EXPECT_EQ(font.lfPitchAndFamily & 0xF0, FF_DECORATIVE);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    EXPECT_TRUE(font.lfItalic);
    EXPECT_TRUE(font.lfUnderline);

    // A non-zero second argument replaces the table's height: 20 gives lfHeight -20, while the
    // entry still supplies the swiss family.
    canvas.setFont(fontPlain18, 20, styleBold);
    GetObjectA(GetCurrentObject(gdiContext(canvas), OBJ_FONT), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -20);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfPitchAndFamily & 0xF0, FF_SWISS);
}

// Three routes to a keyed draw: TransparentBlt from msimg32, a mask built on each draw when the
// entry is null, and the lumbrel form's mask cached on the picture.
enum class KeyedForm { transparentBlt, perDrawMask, cachedMask };

class KeyedDrawing : public Drawing, public ::testing::WithParamInterface<KeyedForm> {};

// White squares of the checkerboard keep the blue below; the green ones replace it.
TEST_P(KeyedDrawing, TransparentPixelsLeaveTheCanvasUntouched) {
    // Only the cached form switches to the lumbrel toolkit; the fixture's TearDown sets the
    // corvale form again.
    setToolkit(GetParam() == KeyedForm::cachedMask ? lumbrelToolkit : corvaleToolkit);
    EditorFrame frame(Rect(0, 0, 64, 64), host.handle, nullptr);
    if (GetParam() == KeyedForm::transparentBlt) {
        // The TransparentBlt form is meaningful only if the frame found the entry point, so the
        // test stops if it did not.
        ASSERT_NE(transparentBltEntry, nullptr);
    }
    // Nulling the entry after the frame has loaded it makes drawKeyed take the per-draw mask path.
    if (GetParam() == KeyedForm::perDrawMask) transparentBltEntry = nullptr;
    // Bitmaps are reference counted and start with one reference, so this picture is given up with
    // release() at the end rather than deleted.
    Bitmap* checker = new Bitmap(bitmapChecker);
    ASSERT_EQ(checker->getWidth(), 16);
    // Twice: the cached form builds its mask on the first draw and reuses it after.
    for (int round = 0; round < 2; ++round) {
        // A fresh blue canvas each round, so the second round checks the reused mask against clean
        // pixels.
        OffscreenCanvas canvas(&frame, 40, 40, colourBlue);
        checker->drawKeyed(canvas, Rect(10, 10, 26, 26), Point(0, 0));
        // A part from source (4, 5): the image's parity shifts by one.
        checker->drawKeyed(canvas, Rect(30, 30, 38, 38), Point(4, 5));
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                // Image pixels with an even x + y are white and keyed out, so the blue shows; for
                // example (0, 0) stays blue and (1, 0) becomes green.
                COLORREF expected = (x + y) % 2 == 0 ? rgb(0, 0, 255) : rgb(0, 255, 0);
                ASSERT_EQ(at(canvas, 10 + x, 10 + y), expected) << x << "," << y;
            }
        }
        EXPECT_EQ(at(canvas, 30, 30), rgb(0, 255, 0));  // image (4, 5)
        EXPECT_EQ(at(canvas, 31, 30), rgb(0, 0, 255));  // image (5, 5)
        // The destination rectangle's right and bottom are exclusive, so (38, 38) lies just
        // outside the part.
        EXPECT_EQ(at(canvas, 38, 38), rgb(0, 0, 255));  // outside the part
        EXPECT_EQ(at(canvas, 9, 9), rgb(0, 0, 255));
    }
    // The picture itself is unchanged by the keyed draws.
    OffscreenCanvas plain(&frame, 20, 20, colourBlack);
    // A plain draw still shows white at (0, 0), so the keyed draws did not write the key colour or
    // a mask into the picture itself.
    checker->draw(plain, Rect(0, 0, 16, 16), Point(0, 0));
    EXPECT_EQ(at(plain, 0, 0), rgb(255, 255, 255));
    EXPECT_EQ(at(plain, 1, 0), rgb(0, 255, 0));
    checker->release();
}

// A picture that contains no white must give the same pixels keyed and opaque; (5, 5) on the
// canvas is image (3, 3), which holds rgb(10, 20, 30).
TEST_P(KeyedDrawing, PictureWithoutTheKeyColourDrawsAsOpaque) {
    setToolkit(GetParam() == KeyedForm::cachedMask ? lumbrelToolkit : corvaleToolkit);
    EditorFrame frame(Rect(0, 0, 64, 64), host.handle, nullptr);
    if (GetParam() == KeyedForm::perDrawMask) transparentBltEntry = nullptr;
    Bitmap* solid = new Bitmap(bitmapSolid);
    OffscreenCanvas keyed(&frame, 20, 20, colourBlue);
    OffscreenCanvas opaque(&frame, 20, 20, colourBlue);
    solid->drawKeyed(keyed, Rect(2, 2, 18, 18), Point(0, 0));
    solid->draw(opaque, Rect(2, 2, 18, 18), Point(0, 0));
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(at(keyed, x, y), at(opaque, x, y)) << x << "," << y;
    }
    EXPECT_EQ(at(keyed, 5, 5), rgb(10, 20, 30));
    solid->release();
}

// Runs each KeyedDrawing test once for each of the three forms.
INSTANTIATE_TEST_SUITE_P(AllForms, KeyedDrawing,
                         ::testing::Values(KeyedForm::transparentBlt, KeyedForm::perDrawMask,
                                           KeyedForm::cachedMask));

// Cuts the path at its last backslash or slash, so "C:\\tests\\run.exe" gives "C:\\tests".
std::string folderOf(const char* path) {
    std::string folder(path);
    folder.resize(folder.find_last_of("\\/"));
    return folder;
}

// A msimg32.dll in a folder searched before the system one (here the test's planted/
// folder, put on the search path as the host's own folder is) is passed over: the frame
// takes TransparentBlt from the system's library only.
TEST_F(Drawing, TransparentBltComesFromTheSystemsMsimg32Only) {
    char path[MAX_PATH];
    // With a null module handle GetModuleFileNameA gives the test executable's own path; the
    // planted folder is looked for beside it.
    ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
    const std::string planted = folderOf(path) + "\\planted";
    ASSERT_NE(GetFileAttributesA((planted + "\\msimg32.dll").c_str()), INVALID_FILE_ATTRIBUTES);
    // SetDllDirectoryA puts the planted folder into the DLL search order for the frame's
    // construction only; passing null just after restores the default order for the rest of the
    // process.
    ASSERT_TRUE(SetDllDirectoryA(planted.c_str()));
    // The frame is built on the heap so it can be made between the two SetDllDirectoryA calls and
    // still outlive them.
    EditorFrame* frame = new EditorFrame(Rect(0, 0, 64, 64), host.handle, nullptr);
    SetDllDirectoryA(nullptr);

    ASSERT_NE(win32Window(frame)->msimg32, nullptr);
    ASSERT_GT(GetModuleFileNameA(win32Window(frame)->msimg32, path, MAX_PATH), 0u);
    char system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 0u);
    // The loaded msimg32's folder must equal the system directory; lstrcmpiA compares without
    // regard to case.
    EXPECT_EQ(lstrcmpiA(folderOf(path).c_str(), system), 0) << path;
    // Asking for the planted file by its full path must find no loaded module, so it was never
    // mapped, not even alongside the system copy.
    EXPECT_EQ(GetModuleHandleA((planted + "\\msimg32.dll").c_str()), nullptr);
    // The keyed picture really draws: the planted TransparentBlt would leave it all blue.
    ASSERT_NE(transparentBltEntry, nullptr);
    Bitmap* checker = new Bitmap(bitmapChecker);
    {
        OffscreenCanvas canvas(frame, 20, 20, colourBlue);
        // Image (1, 0) is green and drawn; image (0, 0) is white and keyed out, leaving the blue.
        checker->drawKeyed(canvas, Rect(0, 0, 16, 16), Point(0, 0));
        EXPECT_EQ(at(canvas, 1, 0), rgb(0, 255, 0));
        EXPECT_EQ(at(canvas, 0, 0), rgb(0, 0, 255));
    }
    checker->release();
    // The canvas's block has already closed, so nothing still refers to the frame when it is
    // deleted.
    delete frame;
}

// A resource id that loads nothing gives a bitmap with width 0 whose draw and keyed draw leave the
// blue canvas as it was; its reference count still works, going from 1 to 2 on retain and ending
// with two releases.
TEST_F(Drawing, MissingResourceGivesAnEmptyBitmapThatDrawsNothing) {
    EditorFrame frame(Rect(0, 0, 64, 64), host.handle, nullptr);
    Bitmap* missing = new Bitmap(4242);
    EXPECT_FALSE(missing->loaded());
    EXPECT_EQ(missing->getWidth(), 0);
    OffscreenCanvas canvas(&frame, 10, 10, colourBlue);
    missing->draw(canvas, Rect(0, 0, 10, 10), Point(0, 0));
    missing->drawKeyed(canvas, Rect(0, 0, 10, 10), Point(0, 0));
    EXPECT_EQ(at(canvas, 5, 5), rgb(0, 0, 255));
    missing->retain();
    EXPECT_EQ(missing->referenceCount(), 2);
    missing->release();
    missing->release();
}

// Opens the whole test editor in the host window before each test and deletes it before the base
// TearDown resets the toolkit; pixel() reads the editor window's screen pixels rather than an
// offscreen canvas.
class EditorDrawing : public Drawing {
   protected:
    void SetUp() override {
        Drawing::SetUp();
        open = new OpenEditor(corvaleForm, corvaleToolkit, host.handle);
    }
    void TearDown() override {
        delete open;
        Drawing::TearDown();
    }
    COLORREF pixel(int32_t x, int32_t y) { return pixelAt(open->window(), x, y); }
    OpenEditor* open = nullptr;
};

// At value 0 the toggle shows green and the push button grey; after both are set to 1 the changed
// pictures appear after idle() (red and yellow), and setting the toggle back to 0 brings the green
// back.
TEST_F(EditorDrawing, TwoStatePicturesFollowTheValue) {
    TestEditor* editor = open->editor;
    EXPECT_EQ(pixel(toggleRect.left + 5, toggleRect.top + 5), rgb(0, 128, 0));
    EXPECT_EQ(pixel(pushRect.left + 5, pushRect.top + 5), rgb(100, 100, 100));
    editor->toggle->setValue(1.0f);
    editor->push->setValue(1.0f);
    editor->idle();
    EXPECT_EQ(pixel(toggleRect.left + 5, toggleRect.top + 5), rgb(200, 0, 0));
    EXPECT_EQ(pixel(pushRect.left + 5, pushRect.top + 5), rgb(250, 250, 0));
    editor->toggle->setValue(0.0f);
    editor->idle();
    EXPECT_EQ(pixel(toggleRect.left + 5, toggleRect.top + 5), rgb(0, 128, 0));
}

// At 0.5 the knob's line points straight up from the centre of the 40-pixel-wide knob, column 20.
TEST_F(EditorDrawing, KnobLineAndHandleSitAtTheValuesAngle) {
    TestEditor* editor = open->editor;
    editor->knob->setValue(0.5f);
    editor->handleKnob->setValue(0.5f);
    editor->redraw();
    // Straight up: handle line at x = centre, shadow one pixel left and one lower.
    int32_t cx = knobRect.left + 20;
    EXPECT_EQ(pixel(cx, knobRect.top + 10), rgb(255, 255, 255));
    EXPECT_EQ(pixel(cx - 1, knobRect.top + 10), rgb(127, 127, 127));
    // One column right of the line shows the knob face, rgb(64, 64, 64), the same colour a keyed
    // corner of the handle picture shows below.
    EXPECT_EQ(pixel(cx + 1, knobRect.top + 10), rgb(64, 64, 64));
    // The knob's white corners are keyed out over the background.
    EXPECT_EQ(pixel(knobRect.left, knobRect.top), rgb(0, 0, 128));

    // Handle picture 8 x 8 with inset 6: centred on (20, 6) of the knob.
    Point p;
    // pointForValue gives the handle's centre in knob coordinates; the 8 by 8 picture centred on
    // (20, 6) has its top left at (16, 2), which sets left and top below.
    editor->handleKnob->pointForValue(p);
    EXPECT_EQ(p, Point(20, 6));
    int32_t left = handleKnobRect.left + 16, top = handleKnobRect.top + 2;
    // (left + 1, top + 1) and (left + 6, top + 6) lie inside the red handle; its top left corner
    // is keyed out.
    EXPECT_EQ(pixel(left + 1, top + 1), rgb(255, 0, 0));
    EXPECT_EQ(pixel(left + 6, top + 6), rgb(255, 0, 0));
    EXPECT_EQ(pixel(left, top), rgb(64, 64, 64));  // keyed corner shows the knob

    // Value 0 points to the lower left (225 degrees).
    editor->knob->setValue(0.0f);
    editor->knob->pointForValue(p);
    // Value 0 lies 12 pixels left of and 12 below the centre (20, 20), the diagonal toward the
    // lower left.
    EXPECT_EQ(p, Point(8, 32));
    editor->idle();
    EXPECT_EQ(pixel(knobRect.left + 9, knobRect.top + 30), rgb(255, 255, 255));
    // After the idle redraw the old upright line is gone: its pixel shows the knob face again.
    EXPECT_EQ(pixel(cx, knobRect.top + 10), rgb(64, 64, 64));
}

TEST_F(EditorDrawing, ValueDisplayShowsTwoDecimalsInItsBox) {
    ValueDisplay* display = open->editor->display;
    display->setValue(0.5f);
    open->editor->redraw();
    // The box: red outline, black inside.
    EXPECT_EQ(pixel(displayRect.left, displayRect.top), rgb(255, 0, 0));
    EXPECT_EQ(pixel(displayRect.right, displayRect.bottom), rgb(255, 0, 0));
    EXPECT_EQ(pixel(displayRect.left + 1, displayRect.top + 1), rgb(0, 0, 0));

    // The text is exactly "0.50" drawn centred in the font.
    EditorFrame* frame = open->editor->frame;
    // The reference text is drawn at the origin of a box with the display's size, so matching
    // pixels means the display draws "0.50" centred with no extra offset inside its outline.
    OffscreenCanvas expected(frame, 100, 40, colourBlack);
    expected.setFont(fontPlain12, 0, 0);
    expected.setFontColour(colourWhite);
    expected.drawText("0.50", Rect(0, 0, displayRect.width(), displayRect.height()), false,
                      alignCentre);
    // Starting at 1 and stopping before width and height skips the outline rows and columns.
    for (int32_t y = 1; y < displayRect.height(); ++y) {
        for (int32_t x = 1; x < displayRect.width(); ++x) {
            ASSERT_EQ(pixel(displayRect.left + x, displayRect.top + y), at(expected, x, y))
                << x << "," << y;
        }
    }
}

TEST_F(EditorDrawing, DisplayStylesDecideWhatIsDrawn) {
    EditorFrame* frame = open->editor->frame;
    // Counts white over the whole 90 by 30 canvas; redPixels counts only inside a 2-pixel margin,
    // leaving out the red outline.
    auto whitePixels = [&](Canvas& canvas) {
        int32_t n = 0;
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 90; ++x) n += at(canvas, x, y) == rgb(255, 255, 255);
        return n;
    };
    auto redPixels = [&](Canvas& canvas) {
        int32_t n = 0;
        for (int32_t y = 2; y < 28; ++y)
            for (int32_t x = 2; x < 88; ++x) n += at(canvas, x, y) == rgb(255, 0, 0);
        return n;
    };
    const Rect box(0, 0, 80, 20);

    // styleNoDraw: the display is not dirty after construction and draws nothing even after a
    // value change, so (10, 10) stays blue.
    ValueDisplay* noDraw = new ValueDisplay(box, nullptr, styleNoDraw);
    EXPECT_FALSE(noDraw->isDirty());
    OffscreenCanvas a(frame, 90, 30, colourBlue);
    noDraw->setValue(0.25f);
    noDraw->draw(&a);
    EXPECT_EQ(at(a, 10, 10), rgb(0, 0, 255));
    noDraw->release();

    // styleNoText fills the box black but draws no white text.
    ValueDisplay* noText = new ValueDisplay(box, nullptr, styleNoText);
    noText->setValue(0.25f);
    OffscreenCanvas b(frame, 90, 30, colourBlue);
    noText->draw(&b);
    EXPECT_EQ(at(b, 10, 10), rgb(0, 0, 0));
    EXPECT_EQ(whitePixels(b), 0);
    noText->release();

    // styleShadowText draws the white text and a red shadow that shows around it.
    ValueDisplay* shadowed = new ValueDisplay(box, nullptr, styleShadowText);
    shadowed->setValue(0.25f);
    OffscreenCanvas c(frame, 90, 30, colourBlue);
    shadowed->draw(&c);
    EXPECT_GT(whitePixels(c), 10);
    EXPECT_GT(redPixels(c), 3);
    // Each shadow pixel lies one pixel right and down of a text pixel or of another
    // shadow pixel hidden under the text.
    bool found = false;
    // Looks for a red pixel whose upper left neighbour is white, which a shadow offset by one
    // pixel right and down produces at the edge of a glyph.
    for (int32_t y = 2; y < 20 && !found; ++y)
        for (int32_t x = 2; x < 80 && !found; ++x)
            found = at(c, x, y) == rgb(255, 0, 0) && at(c, x - 1, y - 1) == rgb(255, 255, 255);
    EXPECT_TRUE(found);
    shadowed->release();
}

// Three open and close cycles, the middle one with the lumbrel form: while open there are more GDI
// objects, one more window and a registered frame window class; after the close each count is back
// to the baseline and the class is unregistered.
TEST(DrawingHandles, OpenCloseCyclesReleaseEveryHandleAndTheWindowClass) {
    HostWindow host(editorWidth, editorHeight);
    HandleCounts before = liveHandles();
    for (int cycle = 0; cycle < 3; ++cycle) {
        OpenEditor* open =
            new OpenEditor(corvaleForm, cycle == 1 ? lumbrelToolkit : corvaleToolkit, host.handle);
        HandleCounts during = liveHandles();
        EXPECT_GT(during.gdiObjects, before.gdiObjects);
        EXPECT_EQ(during.windows, before.windows + 1);
        WNDCLASSA info;
        EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), frameWindowClassName(), &info));
        // Paint, idle redraws, keyed draws with a cached mask, an offscreen slider draw
        // and a display redraw all come and go.
        open->editor->knob->setValue(0.3f);
        open->editor->handleKnob->setValue(0.7f);
        open->editor->slider->setValue(0.4f);
        open->editor->display->setValue(0.9f);
        // Invalidating the whole window without erasing and then pumping messages makes the window
        // paint before the idle and redraw calls.
        InvalidateRect(open->window(), nullptr, FALSE);
        pumpMessages(40);
        open->editor->idle();
        open->editor->redraw();
        delete open;
        // Puts the corvale toolkit back before counting, so the next cycle does not start in the
        // form the last one used.
        setToolkit(corvaleToolkit);
        HandleCounts after = liveHandles();
        EXPECT_EQ(after.gdiObjects, before.gdiObjects) << "cycle " << cycle;
        EXPECT_EQ(after.deviceContexts, before.deviceContexts) << "cycle " << cycle;
        EXPECT_EQ(after.windows, before.windows) << "cycle " << cycle;
        EXPECT_EQ(liveFrameWindows, 0);
        EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), frameWindowClassName(), &info));
    }
}

}  // namespace

namespace {

// Reports the right button as held, the high bit 0x8000 set, and every other key as up; assigned
// to asyncKeyState so readMouseButtonsNow sees only the physical right button pressed.
SHORT WINAPI onlyRightButton(int key) { return key == VK_RBUTTON ? static_cast<SHORT>(0x8000) : 0; }

// Without any frame, the editor registers itself with the effect, sets flagHasEditor and reports
// its own rect; key handlers answer -1, the wheel answers false and redraw does nothing.
TEST(EditorBase, ReportsItsRectangleAndAnswersDefaultsWithoutAFrame) {
    TestEffect* effect = new TestEffect(corvaleForm);
    TestEditor* editor = new TestEditor(effect, corvaleToolkit);
    EXPECT_EQ(effect->editor, editor);
    EXPECT_TRUE(effect->descriptor.flags & flagHasEditor);
    EditorRect* r = nullptr;
    EXPECT_EQ(editor->reportRect(&r), 1);
    EXPECT_EQ(r, &editor->rect);
    EXPECT_EQ(r->bottom, editorHeight);
    EXPECT_EQ(r->right, editorWidth);
    KeyEvent key{0, 12, 0};
    EXPECT_EQ(editor->onKeyDown(key), -1);
    EXPECT_EQ(editor->onKeyUp(key), -1);
    EXPECT_FALSE(editor->onWheel(1.0f));
    editor->redraw();  // nothing to draw, nothing happens
    // setKnobTracking stores its argument in the global knobTracking and answers 1; it is set back
    // to 0 so later tests see the default.
    EXPECT_EQ(editor->setKnobTracking(7), 1);
    EXPECT_EQ(knobTracking, 7);
    editor->setKnobTracking(0);
    delete effect;
}

// Records what the base hands it to show.
class ShowRecorder : public GuiEditor {
   public:
    // Records each (index, value) handed to showParam, in order; controlChanged does nothing.
    explicit ShowRecorder(TestEffect* effect) : GuiEditor(effect, corvaleToolkit) {}
    void controlChanged(Canvas*, Control*) override {}
    std::vector<std::pair<int32_t, float>> shown;

   protected:
    void showParam(int32_t index, float value) override { shown.emplace_back(index, value); }
};

// Changes noted on any thread reach showParam on the interface thread at the next idle,
// once each, with the value the effect holds then; indexes outside the effect's
// parameters are ignored, and changes noted while no frame is open are dropped.
TEST(EditorBase, ChangesNotedOnAnyThreadAreShownAtIdleWithTheStoredValue) {
    TestEffect* effect = new TestEffect(corvaleForm);
    ShowRecorder* editor = new ShowRecorder(effect);
    // A frame without a window: the latch only asks whether one is open.
    EditorFrame* frame = new EditorFrame(Rect(0, 0, 10, 10), nullptr, editor);
    editor->frame = frame;
    // setParam and paramChanged run on a second thread; indexes below 0 or at or above
    // testParamCount are expected to be ignored.
    std::thread host([&] {
        effect->setParam(tagSlider, 0.25f);
        effect->setParam(tagKnob, 0.5f);
        effect->setParam(tagKnob, 0.75f);
        for (int32_t outside : {-1, static_cast<int32_t>(testParamCount), 31, 32, 1000})
            editor->paramChanged(outside, 1.0f);
    });
    host.join();
    EXPECT_TRUE(editor->shown.empty()) << "nothing is shown off the interface thread";
    // Written directly, with no new change noted, so the 0.8 shown at idle proves the value is
    // read at idle time rather than the 0.75 passed with the change.
    effect->params[tagKnob] = 0.8f;  // stored since: the idle reads this back
    editor->idle();
    // tagKnob comes before tagSlider although the slider changed first, so the shown order does
    // not follow the order of the changes; the two knob changes give one entry.
    const std::vector<std::pair<int32_t, float>> expected = {{tagKnob, 0.8f}, {tagSlider, 0.25f}};
    EXPECT_EQ(editor->shown, expected);
    editor->idle();
    EXPECT_EQ(editor->shown, expected) << "each change is shown once";

    // With the frame pointer null, a noted change is dropped at idle rather than kept: the idle
    // after the frame returns shows nothing new.
    editor->frame = nullptr;
    effect->setParam(tagToggle, 1.0f);
    editor->idle();
    editor->frame = frame;
    editor->idle();
    EXPECT_EQ(editor->shown, expected) << "a change while closed is left to the next open";
    // The editor's frame pointer is cleared before the frame is deleted, so the editor never holds
    // a pointer to a deleted frame.
    editor->frame = nullptr;
    delete frame;
    delete effect;
}

// Opens and closes through the effect's dispatcher: the corvale form answers a key down with 1 and
// reports closed afterwards; the lumbrel form answers -1 and still reports open, though both drop
// the frame.
TEST(EditorBase, FormsDifferInKeyForwardingAndInWhatCloseForgets) {
    HostWindow host(editorWidth, editorHeight);
    struct Case {
        const ToolkitForm* form;
        int32_t keyAnswer;
        bool openAfterClose;
    } cases[] = {{&corvaleToolkit, 1, false}, {&lumbrelToolkit, -1, true}};
    for (const Case& c : cases) {
        TestEffect* effect = new TestEffect(corvaleForm);
        TestEditor* editor = new TestEditor(effect, *c.form);
        effect->dispatch(opEditorOpen, 0, 0, host.handle, 0);
        KeyEvent key{0, 12, 0};
        EXPECT_EQ(effect->dispatch(opEditorKeyDown, 0, 12, nullptr, 0), c.keyAnswer)
            << c.form->name;
        EXPECT_EQ(editor->onKeyDown(key), c.keyAnswer) << c.form->name;
        effect->dispatch(opEditorClose, 0, 0, nullptr, 0);
        EXPECT_EQ(editor->isOpen(), c.openAfterClose) << c.form->name;
        EXPECT_EQ(editor->frame, nullptr);
        delete effect;
        // Restores the corvale toolkit for the next case and for later tests.
        setToolkit(corvaleToolkit);
    }
}

TEST(MouseButtons, SwappedButtonsMakeTheRightOneLogicalLeftInTheNewerFormOnly) {
    HostWindow host(editorWidth, editorHeight);
    // Swaps the buttons system-wide and reads back whether the system applied it, so the test
    // holds on machines where the swap is refused.
    SwapMouseButton(TRUE);
    bool swapped = GetSystemMetrics(SM_SWAPBUTTON) > 0;
    // The setting is read when the first frame registers the window class.
    EditorFrame* frame = new EditorFrame(Rect(0, 0, 10, 10), host.handle, nullptr);
    // The system setting is restored as soon as the frame has read it.
    SwapMouseButton(FALSE);
    EXPECT_EQ(buttonsSwapped, swapped);
    asyncKeyState = onlyRightButton;
    if (swapped) {
        EXPECT_EQ(readMouseButtonsNow(), buttonLeft);
    }
    // Forcing buttonsSwapped makes the checks independent of the system: the corvale form maps the
    // right button to buttonLeft, while the lumbrel form reports buttonRight.
    buttonsSwapped = true;
    EXPECT_EQ(readMouseButtonsNow(), buttonLeft);
    setToolkit(lumbrelToolkit);
    EXPECT_EQ(readMouseButtonsNow(), buttonRight);
    setToolkit(corvaleToolkit);
    buttonsSwapped = false;
    EXPECT_EQ(readMouseButtonsNow(), buttonRight);
    // Puts the real GetAsyncKeyState back so later tests read the hardware.
    asyncKeyState = GetAsyncKeyState;
    delete frame;
}

TEST(ControlBasics, DirtyTrackingClampingAndWheelSteps) {
    // A 40 by 40 knob centred on (20, 20) with the default 270-degree sweep: 0 at the lower left,
    // 0.5 straight up, 1 at the lower right.
    RotaryKnob* knob = new RotaryKnob(Rect(0, 0, 40, 40), nullptr, 0, nullptr, nullptr, Point());
    // Angles of the default sweep: top 0.5, lower left 0, lower right 1, the gap's halves.
    struct Case {
        Point p;
        float value;
    } cases[] = {{{20, 0}, 0.5f},  {{6, 34}, 0.0f},  {{34, 34}, 1.0f},
                 {{25, 39}, 1.0f}, {{15, 39}, 0.0f}, {{40, 20}, 0.8333333f}};
    for (const Case& c : cases)
        EXPECT_NEAR(knob->valueForPoint(c.p), c.value, 1e-5f) << c.p.x << "," << c.p.y;
    knob->setValue(0.95f);
    // A wheel step up from 0.95 is clamped to 1.0, and the knob reports the wheel as handled.
    EXPECT_TRUE(knob->onWheel(nullptr, Point(), 1.0f));
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f);
    knob->markDirty(false);
    EXPECT_FALSE(knob->isDirty());
    knob->setValue(-1.0f);
    knob->markDirty(true);
    EXPECT_TRUE(knob->isDirty());
    EXPECT_EQ(knob->getOldValue(), 0.0f);
    // setValue stores 3.0 as given; clampValue brings it back into 0 to 1.
    knob->setValue(3.0f);
    knob->clampValue();
    EXPECT_EQ(knob->getValue(), 1.0f);
    knob->release();
}

// A knob takes its handle picture before it lets the old one go, so the picture it
// already shows, passed again while it holds the last reference, stays alive.
TEST(ControlBasics, KnobHandlePictureChangesKeepTheCountsRight) {
    // The test holds one reference to each picture; the knob takes its own reference to handle.
    Bitmap* handle = new Bitmap(bitmapHandle);    // 8 wide: inset 6
    Bitmap* checker = new Bitmap(bitmapChecker);  // 16 wide: inset 10
    ASSERT_TRUE(handle->loaded() && checker->loaded());
    RotaryKnob* knob = new RotaryKnob(Rect(0, 0, 40, 40), nullptr, 0, nullptr, handle, Point());
    EXPECT_EQ(knob->inset, 6);
    handle->release();  // the knob's reference is now the last
    // The baseline counts both pictures' GDI images, so each later drop of one picture shows as
    // one fewer object.
    const int32_t pictures = liveHandles().gdiObjects;

    knob->setIndicatorBitmap(handle);
    // Not freed: its image is still counted.
    ASSERT_EQ(liveHandles().gdiObjects, pictures);
    EXPECT_EQ(handle->referenceCount(), 1);
    EXPECT_EQ(knob->indicatorBitmap, handle);
    EXPECT_EQ(knob->inset, 6);

    // Another picture: the old one goes with its last reference, the new one is held.
    knob->setIndicatorBitmap(checker);
    // The old handle picture's last reference is gone, so its image is freed; checker is held by
    // the test and the knob.
    EXPECT_EQ(liveHandles().gdiObjects, pictures - 1);
    EXPECT_EQ(checker->referenceCount(), 2);
    EXPECT_EQ(knob->inset, 10);
    // None: the picture is let go and the inset stays.
    knob->setIndicatorBitmap(nullptr);
    EXPECT_EQ(checker->referenceCount(), 1);
    EXPECT_EQ(knob->inset, 10);
    checker->release();
    knob->release();
    // Releasing checker and the knob frees the second picture too: two fewer than the baseline.
    EXPECT_EQ(liveHandles().gdiObjects, pictures - 2);
}

// The tick count passes 0x7FFFFFFF after 24.8 days and wraps to 0 after 49.7: a double
// click is two presses closer than the double-click time wherever the clock stands.
TEST(ControlBasics, DoubleClicksAreSeenWhereverTheTickCountStands) {
    TestEffect* effect = new TestEffect(corvaleForm);
    TestEditor* editor = new TestEditor(effect, corvaleToolkit);
    // Controls time their clicks only when their frame has an editor; no window needed.
    EditorFrame* frame = new EditorFrame(Rect(0, 0, 10, 10), nullptr, editor);
    // Each probe is a fresh toggle button attached to the frame that has an editor, so no earlier
    // press is remembered.
    auto newProbe = [&] {
        ToggleButton* probe = new ToggleButton(Rect(0, 0, 10, 10), nullptr, 0, nullptr);
        probe->setFrame(frame);
        return probe;
    };
    ToggleButton* first = newProbe();
    // within is one tick under doubleClickTime and tooLate equals it, so a gap exactly equal to
    // the double-click time is not a double click.
    const DWORD within = static_cast<DWORD>(first->doubleClickTime) - 1;
    const DWORD tooLate = static_cast<DWORD>(first->doubleClickTime);
    first->release();
    struct Case {
        const char* name;
        DWORD firstPress;
        std::vector<DWORD> gaps;  // before each later press
        std::vector<bool> doubles;
    } cases[] = {
        {"quick second press", 1000, {within}, {false, true}},
        {"second press too late", 1000, {tooLate}, {false, false}},
        {"a third press starts anew", 1000, {10, 10}, {false, true, false}},
        {"first press at tick 0", 0, {10}, {false, true}},
        {"just below 0x7FFFFFFF", 0x7FFFFFF0u, {within}, {false, true}},
        {"past 0x7FFFFFFF", 0x80000010u, {within}, {false, true}},
        {"across the wrap", 0xFFFFFFF0u, {within}, {false, true}},
        {"across the wrap, too late", 0xFFFFFFF0u, {tooLate}, {false, false}},
    };
    for (const Case& c : cases) {
        ToggleButton* probe = newProbe();
        DWORD now = c.firstPress;
        for (size_t i = 0; i < c.doubles.size(); ++i) {
            // DWORD addition wraps modulo 2^32: 0xFFFFFFF0 plus within lands just past zero, and
            // the case still counts as a double click only if the button measures the gap by
            // unsigned difference.
            if (i > 0) now += c.gaps[i - 1];
            // holdTicks fixes the tick count the button reads until releaseTicks restores the real
            // clock.
            holdTicks(now);
            EXPECT_EQ(probe->detectDoubleClick(), c.doubles[i]) << c.name << ", press " << i + 1;
        }
        probe->release();
    }
    // Without an editor no press is ever the second of a double click.
    ToggleButton* loose = new ToggleButton(Rect(0, 0, 10, 10), nullptr, 0, nullptr);
    holdTicks(1000);
    EXPECT_FALSE(loose->detectDoubleClick());
    holdTicks(1010);
    EXPECT_FALSE(loose->detectDoubleClick());
    releaseTicks();
    loose->release();
    delete frame;
    delete effect;
}

}  // namespace
