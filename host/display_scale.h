// The display scale of a window: its DPI over the 96 dots per inch of a 100% display.
// Windows 10 tells each window its own DPI; older systems only the screen's, which then
// holds for every window. The newer calls are looked up at run time so plughost still
// starts where they are missing.
#pragma once

#include <windows.h>

constexpr unsigned defaultDpi = 96;

// The DPI `window` is shown at. [any-thread]
unsigned windowDpi(HWND window);

// The outer size of a window of `style` whose client area is width x height at `dpi`.
SIZE windowSizeForClient(int width, int height, DWORD style, unsigned dpi);

// The size at scale 1 of `physical` pixels at `dpi`, rounded to the nearest pixel.
int logicalPixels(int physical, unsigned dpi);

// The physical pixel in the middle of logical pixel `logical` at `dpi`: an editor that
// divides positions by its scale maps it back to that logical pixel.
int physicalPixel(int logical, unsigned dpi);
