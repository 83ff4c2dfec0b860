// Corvale.dll's editor as a host and a user see it: the module loaded with LoadLibrary,
// its editor opened in a real window through the opcodes, real clicks, the host's
// requests recorded, pixels read from the screen; and plughost's editor command.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "child_process.h"
#include "descriptor.h"
#include "editor_pixels.h"
#include "module_editor_fixture.h"
#include "test_host.h"

namespace {

// The editor's fixed size in pixels, used for every screen grab, for turning a pixel index back
// into x and y, and as the size expected in the screenshot's header.
constexpr int32_t editorWidth = 253;
constexpr int32_t editorHeight = 328;

// The whole client area is read row by row, so index i is column i % editorWidth of row i /
// editorWidth.
std::vector<COLORREF> screen(HWND window) {
    return grabWindow(window, editorWidth, editorHeight).pixels;
}

class EditorModule : public ModuleEditorFixture {
   protected:
    EditorModule() : ModuleEditorFixture("Corvale.dll", editorWidth, editorHeight) {}
};

TEST_F(EditorModule, DrawsTheCurveAndAHandleWhereTheParametersPutThem) {
    HWND window = open(plugin);
    ASSERT_NE(window, nullptr);
    // Columns 30 to 223 in steps of 7, on row 38 of the response graph (the 0 dB row), must all
    // show the flat curve's colour.
    for (int32_t x = 9 + 21; x < 9 + 222; x += 7)
        EXPECT_EQ(pixelAt(window, x, 29 + 38), RGB(78, 186, 162));
    // Band 2 at 1000 Hz: (1000 - 20) / 19980 is about 0.049 of the frequency range; 0.75 of the
    // gain range is 0.75 * 48 - 24 = +12 dB; parameter 7 switches the band on.
    plugin->setParamEntry(plugin, 5, (1000.0f - 20.0f) / 19980.0f);
    plugin->setParamEntry(plugin, 4, 0.75f);
    plugin->setParamEntry(plugin, 7, 1.0f);
    settle();
    // The handle's centre, then the top point of its square two rows above.
    EXPECT_EQ(pixelAt(window, 9 + 135, 29 + 16), RGB(94, 202, 178));
    EXPECT_EQ(pixelAt(window, 9 + 135, 29 + 14), RGB(94, 202, 178));
}

TEST_F(EditorModule, ClicksReachTheControlsAndTheHostHearsOfThem) {
    HWND window = open(plugin);
    ASSERT_NE(window, nullptr);
    // Band 1's switch; the host must hear it twice, old value before new.
    click(20, 127);
    EXPECT_EQ(plugin->getParamEntry(plugin, 3), 1.0f);
    std::vector<HostEvent> automated;
    for (const HostEvent& e : hostEvents())
        if (e.opcode == hostAutomate) automated.push_back(e);
    ASSERT_EQ(automated.size(), 2u);
    EXPECT_EQ(automated[0].value, 0.0f);  // the old value first
    EXPECT_EQ(automated[1].value, 1.0f);

    // A full about cycle, after which the editor takes clicks again.
    settle();
    const std::vector<COLORREF> before = screen(window);
    // Three clicks take the about switch through its modes and back to the editor's face, which
    // must match the earlier grab pixel for pixel.
    for (int i = 0; i < 3; ++i) click(60, 14);
    settle();
    const std::vector<COLORREF> after = screen(window);
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(after[i], before[i]) << "pixel " << i % editorWidth << "," << i / editorWidth;
    // Band 2's switch, one column step of 59 to the right, proves clicks reach the controls again.
    click(20 + 59, 127);
    EXPECT_EQ(plugin->getParamEntry(plugin, 7), 1.0f);
}

TEST_F(EditorModule, TwoEditorsOpenAtOnceCloseAndReopen) {
    other = module.create(testHostService);
    ASSERT_NE(other, nullptr);
    HWND first = open(plugin);
    const std::vector<COLORREF> picture = screen(first);
    // Opening and closing the second editor must leave the first one's picture unchanged each
    // round.
    for (int round = 0; round < 3; ++round) {
        open(other);
        dispatchTo(other, opEditorClose);
        settle();
        // Forces a full repaint so the grab shows what the editor draws now, not pixels left on
        // screen.
        InvalidateRect(first, nullptr, FALSE);
        settle();
        EXPECT_EQ(screen(first), picture) << "round " << round;
    }
    dispatchTo(plugin, opEditorClose);
    HWND again = open(plugin);
    EXPECT_EQ(screen(again), picture);
}

TEST(PlughostEditor, SavesAScreenshotOfTheEditor) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string png = std::string(folder) + "corvale-editor-test.png";
    // Removed beforehand so a file from an earlier run cannot satisfy the checks.
    DeleteFileA(png.c_str());
    ProcessResult run = runPlughostEditor(
        distFile("Corvale.dll"), "--param 7=1 --param 4=0.75 --screenshot \"" + png + "\"");
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    FILE* f = std::fopen(png.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Bytes 16 to 23 of a PNG hold the image header's width and height, big-endian.
    unsigned char head[24] = {};
    EXPECT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    // The width and height in the header: the editor's size.
    EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], editorWidth);
    EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], editorHeight);
    // Cleans up the screenshot.
    DeleteFileA(png.c_str());
}

}  // namespace
