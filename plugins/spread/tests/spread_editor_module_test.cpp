// The editor of the built Lumbrel.dll as a host sees it: the module loaded with
// LoadLibrary, the effect made through `main`, its editor opened in a real window with
// the editor opcodes, clicked with real input, and read back from the screen; then the
// same through plughost's editor command and its screenshot.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "descriptor.h"
#include "editor_pixels.h"
#include "module_editor_fixture.h"
#include "png_file.h"
#include "test_host.h"

namespace {

constexpr int32_t editorWidth = 292;
constexpr int32_t editorHeight = 100;

class LumbrelEditor : public ModuleEditorFixture {
   protected:
    LumbrelEditor() : ModuleEditorFixture("Lumbrel.dll", editorWidth, editorHeight) {}
    void SetUp() override {
        ModuleEditorFixture::SetUp();
        if (HasFatalFailure()) return;
        face = loadPicture(module.module, 1001);
        leftIcon = loadPicture(module.module, 1007);
        rightIcon = loadPicture(module.module, 1008);
        ASSERT_EQ(face.width, editorWidth);
    }
    // The editor's frame is the host window's only child.
    Picture shot() {
        return grabWindow(GetWindow(host.handle, GW_CHILD), editorWidth, editorHeight);
    }

    Picture face, leftIcon, rightIcon;
};

// The fixture has checked the editor flag and the editor's size, as a host reads them.
TEST_F(LumbrelEditor, OpensThroughTheOpcodesAndFollowsTheHost) {
    ASSERT_EQ(dispatch(opEditorOpen, 0, 0, host.handle), 1);
    settle();
    Picture screen = shot();
    std::string why;
    EXPECT_EQ(mismatches(screen, leftIcon, 14 + 61, 27, false, nullptr, &why), 0) << why;
    EXPECT_EQ(mismatches(screen, rightIcon, 14 + 185, 27, false, nullptr, &why), 0) << why;
    EXPECT_EQ(differences(screen, face, 0, 0, editorWidth, 26), 0);

    plugin->setParamEntry(plugin, 1, 1.0f);
    settle();
    screen = shot();
    EXPECT_EQ(mismatches(screen, rightIcon, 14 + 61, 27, false, nullptr, &why), 0) << why;
    EXPECT_EQ(mismatches(screen, leftIcon, 14 + 185, 27, false, nullptr, &why), 0) << why;
    EXPECT_TRUE(hostAutomation().empty());
    dispatch(opEditorClose);
}

TEST_F(LumbrelEditor, ClicksReachTheHostAsAutomationInOrder) {
    ASSERT_EQ(dispatch(opEditorOpen, 0, 0, host.handle), 1);
    settle();
    click(110, 85);  // Center on
    Sleep(300);      // not a double click
    click(100, 64);  // a free click on the slider: one gesture
    const std::vector<HostEvent> requests = hostAutomation();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].opcode, hostAutomate);
    EXPECT_EQ(requests[0].index, 2);
    EXPECT_FLOAT_EQ(requests[0].value, 1.0f);
    EXPECT_EQ(requests[1].opcode, hostBeginGesture);
    EXPECT_EQ(requests[1].index, 0);
    EXPECT_EQ(requests[2].opcode, hostAutomate);
    EXPECT_EQ(requests[2].index, 0);
    EXPECT_NEAR(requests[2].value, (100 - 25) / 241.0f, 1e-5f);
    EXPECT_EQ(requests[3].opcode, hostEndGesture);
    EXPECT_EQ(requests[3].index, 0);
    EXPECT_FLOAT_EQ(plugin->getParamEntry(plugin, 2), 1.0f);
    EXPECT_NEAR(plugin->getParamEntry(plugin, 0), (100 - 25) / 241.0f, 1e-5f);
    dispatch(opEditorClose);
}

TEST_F(LumbrelEditor, OpensAndClosesRepeatedlyAndClosesWithTheEffect) {
    for (int round = 0; round < 4; ++round) {
        ASSERT_EQ(dispatch(opEditorOpen, 0, 0, host.handle), 1);
        settle();
        EXPECT_NE(GetWindow(host.handle, GW_CHILD), nullptr);
        dispatch(opEditorClose);
        EXPECT_EQ(GetWindow(host.handle, GW_CHILD), nullptr);
    }
    // Left open: closing the effect takes the editor window with it.
    ASSERT_EQ(dispatch(opEditorOpen, 0, 0, host.handle), 1);
    settle();
    EXPECT_EQ(dispatch(opClose), 1);
    plugin = nullptr;
    EXPECT_EQ(GetWindow(host.handle, GW_CHILD), nullptr);
}

// plughost editor, as a user runs it: settings first, then a screenshot.
ProcessResult plughost(const std::string& arguments) {
    return runPlughostEditor(distFile("Lumbrel.dll"), arguments);
}

// The screenshot as the pixel picture the comparisons take.
bool readScreenshot(const std::string& path, Picture& picture) {
    PngImage png;
    if (!readPng(path, png)) return false;
    picture.width = static_cast<int32_t>(png.width);
    picture.height = static_cast<int32_t>(png.height);
    for (UINT y = 0; y < png.height; ++y)
        for (UINT x = 0; x < png.width; ++x) picture.pixels.push_back(png.at(x, y));
    return true;
}

TEST_F(LumbrelEditor, PlughostScreenshotShowsTheSettingsItWasGiven) {
    CoInitialize(nullptr);
    std::string shotPath = tempFile("lumbrel_editor.png");
    DeleteFileA(shotPath.c_str());
    ProcessResult run = plughost("--param 0=0 --param 1=1 --screenshot \"" + shotPath + "\"");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    Picture png;
    ASSERT_TRUE(readScreenshot(shotPath, png));
    ASSERT_EQ(png.width, editorWidth);
    ASSERT_EQ(png.height, editorHeight);
    EXPECT_EQ(differences(png, face, 0, 0, editorWidth, 26), 0);
    // Width 0, inverted: the L icon drawn last at 123, the centre icon over it.
    RECT centre = {14 + 125, 27 + 3, 14 + 136, 27 + 14};
    std::string why;
    EXPECT_EQ(mismatches(png, leftIcon, 14 + 123, 27, false, nullptr, &why, &centre), 0) << why;
    DeleteFileA(shotPath.c_str());
    CoUninitialize();
}

}  // namespace
