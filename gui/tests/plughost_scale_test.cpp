// Both products' editors as plughost reports them on a display of WINE_DPI dots per inch
// (96 without it): the logical size times the display's scale, rounded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "child_process.h"

namespace {

double displayScale() {
    const char* text = std::getenv("WINE_DPI");
    const int dpi = text ? std::atoi(text) : 0;
    return (dpi > 0 ? dpi : 96) / 96.0;
}

std::string sizeText(int width, int height) {
    const double s = displayScale();
    return "editor size " + std::to_string(std::lround(width * s)) + "x" +
           std::to_string(std::lround(height * s));
}

TEST(ProductEditorSizes, FollowTheDisplayScale) {
    const struct {
        const char* module;
        int width, height;
    } editors[] = {{"Corvale.dll", 253, 328}, {"Lumbrel.dll", 292, 100}};
    for (const auto& e : editors) {
        // Each run's output in a file of its own: a file the last run may still hold
        // would show that run's size.
        ProcessResult run = runCommandLine(
            "\"" + distFile("plughost.exe") + "\" editor \"" + distFile(e.module) + "\" --size",
            tempFile(std::string("size_") + e.module + ".txt"));
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        EXPECT_NE(run.output.find(sizeText(e.width, e.height)), std::string::npos)
            << e.module << ": " << run.output;
    }
}

}  // namespace
