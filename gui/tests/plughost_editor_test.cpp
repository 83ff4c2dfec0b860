// plughost's editor command against the test editor in a real module: the screenshot
// shows the expected pixels and scripted input reaches the controls.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "png_file.h"

namespace {

std::string pluginPath() { return windowsPath(std::getenv("GUI_TEST_PLUGIN")); }

ProcessResult plughost(const std::string& arguments) {
    return runPlughostEditor(pluginPath(), arguments);
}

class PlughostEditor : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("GUI_TEST_PLUGIN"), nullptr);
        CoInitialize(nullptr);
    }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(PlughostEditor, ReportsTheEditorSize) {
    ProcessResult run = plughost("--size");
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_NE(run.output.find("editor size 320x240"), std::string::npos) << run.output;
}

TEST_F(PlughostEditor, ClicksReachTheControlsAndTheScreenshotShowsThem) {
    std::string shot = tempFile("gui_plughost_editor.png");
    DeleteFileA(shot.c_str());
    ProcessResult run =
        plughost("--click 150,30 --click 190,30 --automation --screenshot \"" + shot + "\"");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    // The toggle went on; the push button was pressed inside its own gesture and released.
    EXPECT_NE(run.output.find("automate 2 1.000000"), std::string::npos) << run.output;
    size_t begin = run.output.find("begin-gesture 3");
    size_t pressed = run.output.find("automate 3 1.000000");
    size_t end = run.output.find("end-gesture 3");
    EXPECT_NE(begin, std::string::npos) << run.output;
    EXPECT_LT(begin, pressed);
    EXPECT_LT(pressed, end);
    EXPECT_NE(run.output.find("automate 3 0.000000", pressed), std::string::npos) << run.output;

    PngImage picture;
    ASSERT_TRUE(readPng(shot, picture));
    ASSERT_EQ(picture.width, 320u);
    ASSERT_EQ(picture.height, 240u);
    EXPECT_EQ(picture.at(5, 200), RGB(0, 0, 128));       // background
    EXPECT_EQ(picture.at(310, 5), RGB(0, 128, 128));     // background's right strip
    EXPECT_EQ(picture.at(145, 25), RGB(200, 0, 0));      // toggle, on
    EXPECT_EQ(picture.at(185, 25), RGB(100, 100, 100));  // push button, released
    EXPECT_EQ(picture.at(20, 20), RGB(0, 0, 128));       // knob corner keyed out
    EXPECT_EQ(picture.at(30, 40), RGB(64, 64, 64));      // knob body
    DeleteFileA(shot.c_str());
}

TEST_F(PlughostEditor, DragMovesTheSliderInsideOneGesture) {
    ProcessResult run = plughost("--drag 79,110:134,110 --automation");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    size_t begin = run.output.find("begin-gesture 5");
    size_t end = run.output.find("end-gesture 5");
    ASSERT_NE(begin, std::string::npos) << run.output;
    ASSERT_NE(end, std::string::npos) << run.output;
    EXPECT_LT(begin, end);
    size_t last = run.output.rfind("automate 5 ", end);
    ASSERT_NE(last, std::string::npos);
    EXPECT_GT(last, begin);
    EXPECT_EQ(run.output.substr(last, 19), "automate 5 1.000000") << run.output;
}

TEST_F(PlughostEditor, KeysGoThroughTheKeyOpcodes) {
    ProcessResult run = plughost("--key 12 --automation");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    // No view has the focus: the last knob added takes the step.
    EXPECT_NE(run.output.find("automate 1 0.100000"), std::string::npos) << run.output;
}

TEST_F(PlughostEditor, WheelReachesTheKnobUnderTheCursor) {
    // The click at the top of the knob sets 0.5; the wheel then steps it down once.
    ProcessResult run = plughost("--click 40,22 --wheel -1 --automation");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    size_t clicked = run.output.find("automate 0 0.500000");
    ASSERT_NE(clicked, std::string::npos) << run.output;
    size_t begin = run.output.find("begin-gesture 0", run.output.find("end-gesture 0"));
    size_t wheel = run.output.find("automate 0 0.400000");
    ASSERT_NE(begin, std::string::npos) << run.output;
    EXPECT_LT(begin, wheel);
    EXPECT_NE(run.output.find("end-gesture 0", wheel), std::string::npos) << run.output;
}

TEST_F(PlughostEditor, BadArgumentsAreUsageErrors) {
    EXPECT_EQ(plughost("--click 10").exitCode, 2u);
    EXPECT_EQ(plughost("--modifiers meta").exitCode, 2u);
    EXPECT_EQ(plughost("--frobnicate").exitCode, 2u);
}

}  // namespace
