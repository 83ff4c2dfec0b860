// plughost on a display of the DPI the run was started with (WINE_DPI; 96 when unset):
// Wine reports that DPI to a per-monitor-aware program, and plughost shows the scaling
// test editor at the scale it gives. The editor asks for its size at open; the window
// takes it exactly, its screenshot shows the editor at that size, and where a window
// cannot be as narrow as the editor the strip beside it is the window's own background.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "png_file.h"
#include "test_support.h"

namespace {

const COLORREF editorGreen = RGB(0, 160, 0);  // the test editor's field when all went well

unsigned dpiOfThisRun() {
    const char* asked = std::getenv("WINE_DPI");
    return asked && *asked ? static_cast<unsigned>(std::atoi(asked)) : 96u;
}

int scaled(int logical, unsigned dpi) {
    return static_cast<int>(std::lround(logical * static_cast<double>(dpi) / 96.0));
}

// The numbers of plughost's size line.
struct SizeLine {
    bool found = false;
    int width = 0, height = 0, logicalWidth = 0, logicalHeight = 0;
    int physicalWidth = 0, physicalHeight = 0;
    double scale = 0;
    unsigned dpi = 0;
};

SizeLine sizeLineOf(const std::string& output) {
    SizeLine line;
    size_t at = output.find("editor size ");
    if (at == std::string::npos) return line;
    line.found =
        std::sscanf(output.c_str() + at,
                    "editor size %dx%d logical %dx%d physical %dx%d scale %lf dpi %u", &line.width,
                    &line.height, &line.logicalWidth, &line.logicalHeight, &line.physicalWidth,
                    &line.physicalHeight, &line.scale, &line.dpi) == 8;
    return line;
}

class PlughostAtDpi : public ::testing::Test {
   protected:
    void SetUp() override {
        CoInitialize(nullptr);
        shot_ = scratchFolder() + "\\editor.png";
    }
    void TearDown() override {
        DeleteFileA(shot_.c_str());
        CoUninitialize();
    }
    RunResult showEditor(const std::string& options) {
        return runPlughost("editor " + quotedArg(testPluginFile("ScalingEditor.dll")) +
                           " --size --screenshot " + quotedArg(shot_) + " " + options);
    }
    unsigned dpi_ = dpiOfThisRun();
    std::string shot_;
};

TEST_F(PlughostAtDpi, WineReportsTheDpiTheRunAskedFor) {
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), static_cast<int>(dpi_));
    ReleaseDC(nullptr, screen);
    using DpiForWindow = UINT(WINAPI*)(HWND);
    auto forWindow = reinterpret_cast<DpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    ASSERT_NE(forWindow, nullptr);
    HWND window = CreateWindowExA(0, "STATIC", "dpi", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(forWindow(window), dpi_);
    DestroyWindow(window);
}

// The editor reports its 96-DPI size before it opens and its size at this DPI after: by
// the window-size request (which it checks took effect at once) or by its rectangle alone.
TEST_F(PlughostAtDpi, TheWindowTakesTheSizeTheEditorLaysItselfOutAt) {
    for (const char* announce : {"", "--param 1=1"}) {
        SCOPED_TRACE(std::string("announced by ") + (*announce ? "its rectangle" : "request"));
        RunResult run = showEditor(announce);
        ASSERT_EQ(run.exitCode, 0u) << run.output;
        int width = scaled(250, dpi_), height = scaled(150, dpi_);
        SizeLine line = sizeLineOf(run.output);
        ASSERT_TRUE(line.found) << run.output;
        EXPECT_EQ(line.width, width);
        EXPECT_EQ(line.height, height);
        EXPECT_EQ(line.physicalWidth, width);
        EXPECT_EQ(line.physicalHeight, height);
        EXPECT_EQ(line.logicalWidth, 250);
        EXPECT_EQ(line.logicalHeight, 150);
        EXPECT_EQ(line.dpi, dpi_);
        EXPECT_NEAR(line.scale, dpi_ / 96.0, 0.005);

        PngImage picture;
        ASSERT_TRUE(readPng(shot_, picture));
        ASSERT_EQ(picture.width, static_cast<UINT>(width));
        ASSERT_EQ(picture.height, static_cast<UINT>(height));
        for (UINT y : {0u, picture.height / 2, picture.height - 1})
            for (UINT x : {0u, picture.width / 2, picture.width - 1})
                EXPECT_EQ(picture.at(x, y), editorGreen) << x << "," << y;
    }
}

// 40 logical pixels are narrower than any window with a caption: the window stays wider
// and shows its own background beside the editor, not whatever was on the screen.
TEST_F(PlughostAtDpi, BesideAnEditorNarrowerThanTheWindowTheBackgroundIsPainted) {
    RunResult run = showEditor("--param 0=1");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    int width = scaled(40, dpi_), height = scaled(150, dpi_);
    SizeLine line = sizeLineOf(run.output);
    ASSERT_TRUE(line.found) << run.output;
    EXPECT_EQ(line.physicalWidth, width);
    EXPECT_EQ(line.logicalWidth, 40);

    PngImage picture;
    ASSERT_TRUE(readPng(shot_, picture));
    ASSERT_EQ(picture.height, static_cast<UINT>(height));
    ASSERT_GT(picture.width, static_cast<UINT>(width)) << "expected a strip beside the editor";
    COLORREF background = GetSysColor(COLOR_BTNFACE);
    int wrong = 0;
    for (UINT y = 0; y < picture.height; ++y) {
        for (UINT x = 0; x < picture.width; ++x) {
            COLORREF expected = x < static_cast<UINT>(width) ? editorGreen : background;
            if (picture.at(x, y) != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << picture.at(x, y)
                              << ", not " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
